#!/usr/bin/env bash
# Opens the built Standalone in a real window on a virtual X display (Xvfb, with a small window
# manager as every desktop has one), checks that a window appears and draws at least the editor's
# size, and grabs the screen. Needs a build (scripts/build.sh or scripts/run.sh) first.
#
#   bash scripts/standalone-window.sh [screenshot.png [standalone]]
#       defaults: build/demo/standalone-window.png and the Standalone of build/
set -euo pipefail
cd "$(dirname "$0")/.."

shot="${1:-build/demo/standalone-window.png}"
standalone="${2:-build/processor/VellumCrest_artefacts/Release/Standalone/Vellum Crest}"
if [ ! -x "$standalone" ]; then
    echo "standalone-window: no Standalone at '$standalone'; build first" >&2
    exit 1
fi
mkdir -p "$(dirname "$shot")"

# Inside the display: the window manager, then the Standalone; wait for its window, measure it,
# grab the screen, and end both by the ids started here.
inside_display() {
    local standalone="$1" shot="$2"
    matchbox-window-manager -use_titlebar no &
    local manager=$!
    # A settings folder of its own, so that no earlier run's audio settings or window place count.
    HOME="$(mktemp -d)" "$standalone" &
    local plugin=$!

    local window=""
    for _ in $(seq 1 100); do
        window="$(xdotool search --name "Vellum Crest" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        kill -0 "$plugin" 2>/dev/null || break
        sleep 0.1
    done

    local status=0
    if [ -z "$window" ]; then
        echo "standalone-window: the Standalone showed no window" >&2
        status=1
    else
        # Let the editor paint, then grab the screen. The window manager gives the window the whole
        # screen; what the Standalone draws in it (its title strip, then the editor) is measured on
        # the picture, where everything else stays black.
        sleep 1
        import -window root "$shot"
        echo "screenshot: $shot"
        read -r drawn_width drawn_height < <(convert "$shot" -fuzz 1% -trim -format '%w %h\n' info:)
        echo "drawn: ${drawn_width} x ${drawn_height}"
        if [ "$drawn_width" -lt 860 ] || [ "$drawn_height" -lt 529 ]; then
            echo "standalone-window: the window shows less than the editor's 860 x 529" >&2
            status=1
        fi
    fi
    kill "$plugin" 2>/dev/null || true
    wait "$plugin" 2>/dev/null || true
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    return $status
}

# xvfb-run runs its command through sh, which passes no shell functions on: the script calls itself.
if [ "${VELLUM_INSIDE_DISPLAY:-}" = 1 ]; then
    inside_display "$standalone" "$shot"
else
    VELLUM_INSIDE_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$shot" "$standalone"
fi
