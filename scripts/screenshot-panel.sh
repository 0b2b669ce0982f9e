#!/usr/bin/env bash
# Takes the README's picture of the panel: the built program on a private headless desktop
# (Xvfb, openbox, tint2, a private bus) with a few real windows switched between, its panel
# opened with `quorvane show`, and the panel's window saved as a PNG. Run it again after the
# panel's look changes.
#
#   screenshot-panel.sh [OUTPUT]    default docs/panel.png; uses the build in build/ (or
#                                   $QUORVANE_BUILD_DIR): build first with scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-docs/panel.png}")
program=$(realpath "${QUORVANE_BUILD_DIR:-build}/src/shell/quorvane")
mkdir -p "$(dirname "$output")"

export QUORVANE_SCREENSHOT_PROGRAM=$program QUORVANE_SCREENSHOT_OUTPUT=$output
exec bash scripts/headless-session.sh --tray tint2 --bus --screen 1024x768x24 -- bash -euo pipefail -c '
    # A returning user: no introduction tour over the panel. English texts and times.
    mkdir -p "$XDG_CONFIG_HOME/quorvane"
    printf "[General]\n_hasSeenIntroduction=true\n" > "$XDG_CONFIG_HOME/quorvane/quorvane.conf"
    program=$QUORVANE_SCREENSHOT_PROGRAM

    LANG=en_US.UTF-8 LC_ALL= LC_TIME= LANGUAGE= QT_QPA_PLATFORM=xcb "$program" &
    # Up once the command line gets an answer (3 means not running yet).
    for _ in $(seq 200); do
        status=0
        "$program" front > /dev/null 2>&1 || status=$?
        [ "$status" != 3 ] && break
        sleep 0.1
    done
    [ "$status" = 0 ] || { echo "screenshot-panel: Quorvane did not start" >&2; exit 1; }

    # Something to list: a terminal and a message window, each brought to the front in turn.
    xterm -T "Terminal" -e sleep 600 &
    xmessage -xrm "*input: true" "Quorvane" &
    timeout 10 xdotool search --sync --onlyvisible --class xterm > /dev/null
    timeout 10 xdotool search --sync --onlyvisible --class xmessage > /dev/null
    for window in "--class xmessage" "--class xterm" "--class xmessage"; do
        timeout 10 xdotool search --onlyvisible $window windowactivate --sync > /dev/null
    done

    "$program" show
    panel=$(timeout 10 xdotool search --sync --onlyvisible --name "^Quorvane\$" | head -n1)
    # The panel draws its list once it is mapped; wait until a second window capture equals
    # the first, so the picture is not taken halfway through.
    previous=
    for _ in $(seq 50); do
        import -window "$panel" -define png:exclude-chunks=date,time "$QUORVANE_SCREENSHOT_OUTPUT"
        current=$(md5sum < "$QUORVANE_SCREENSHOT_OUTPUT")
        [ "$current" = "$previous" ] && break
        previous=$current
    done
    echo "screenshot-panel: wrote $QUORVANE_SCREENSHOT_OUTPUT"
'
