#!/usr/bin/env bash
# A built plug-in binary exports its format's entry points and nothing else: a host that loads two
# plug-ins may bind a name that both export to either one's code.
# Arguments: the nm program, the binary, then every name the format's hosts look up.
set -euo pipefail
nm="$1"
binary="$2"
shift 2

# Defined symbols of the dynamic table, by their exact (mangled, versioned) names.
exported="$("$nm" -D --defined-only --format=posix "$binary" | cut -d' ' -f1 | sort -u)"
expected="$(printf '%s\n' "$@" | sort -u)"

extra="$(comm -23 <(echo "$exported") <(echo "$expected"))"
missing="$(comm -13 <(echo "$exported") <(echo "$expected"))"

status=0
if [ -n "$extra" ]; then
    echo "$binary exports what no host looks up:"
    # Each name as the linker sees it, with its C++ reading where it has one.
    paste <(echo "$extra") <(c++filt <<<"$extra") | while IFS=$'\t' read -r name readable; do
        if [ "$name" = "$readable" ]; then echo "  $name"; else echo "  $name ($readable)"; fi
    done
    status=1
fi
if [ -n "$missing" ]; then
    echo "$binary does not export:"
    sed 's/^/  /' <<<"$missing"
    status=1
fi
[ "$status" -eq 0 ] && echo "$binary exports its entry points only: $(tr '\n' ' ' <<<"$expected")"
exit "$status"
