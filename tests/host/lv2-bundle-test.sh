#!/usr/bin/env bash
# The built LV2 bundle as an LV2 host sees it: listed, with 22 writable parameters of distinct symbols.
set -euo pipefail
bundle="$1"
uri="urn:quillmoor:vellum-crest"

export LV2_PATH
LV2_PATH="$(dirname "$bundle")"

lv2ls | grep -qx "$uri" || { echo "lv2ls does not list $uri"; lv2ls; exit 1; }

data="$(mktemp)"
trap 'rm -f "$data"' EXIT
lv2info -p "$data" "$uri" >/dev/null

# The objects of patch:writable, up to the statement's closing ';' or '.'.
parameters="$(sed -n '/patch#writable>/,/[;.]$/p' "$data" | grep -o "<$uri:[^>]*>" | sort -u)"
count="$(grep -c . <<<"$parameters" || true)"
if [ "$count" -ne 22 ]; then
    echo "expected 22 distinct writable parameters, found $count:"
    echo "$parameters"
    exit 1
fi
echo "22 distinct writable parameters"
