#!/usr/bin/env bash
# Brings up a private headless KWin (Plasma's Wayland compositor, with Xwayland) on a private
# session bus, runs one command inside it, and tears everything down afterwards, whatever way the
# command ends. The command's exit status is the script's.
#
#   headless-kwin.sh [--timeout SECONDS] [--] command [arguments...]
#
#   --timeout SECONDS  how long each readiness wait may take (default 30)
#
# Debian's kwin_wayland carries a file capability (cap_sys_resource) that a container refuses to
# grant, so exec fails on it: a plain copy without the capability is what runs. The command sees
# DBUS_SESSION_BUS_ADDRESS (a dbus-daemon of its own, with KWin's org.kde.KWin on it),
# WAYLAND_DISPLAY (as an absolute path) and DISPLAY as KWin's own clients do,
# XDG_CURRENT_DESKTOP=KDE, QUORVANE_HEADLESS_TMP (a private temporary folder, removed at the end)
# and the XDG folders and HOME under it, each unless the caller set it, and QUORVANE_KWIN_PROGRAM
# (the copy of kwin_wayland that runs).
set -euo pipefail

timeout_seconds=30

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --timeout) timeout_seconds=${2:?}; shift 2 ;;
        --) shift; break ;;
        -h|--help) usage ;;
        -*) echo "headless-kwin: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage

kwin_program=$(command -v kwin_wayland) || { echo "headless-kwin: kwin_wayland is not installed" >&2; exit 1; }

session_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-kwin.XXXXXX")
chmod 0700 "$session_tmp"
export QUORVANE_HEADLESS_TMP=$session_tmp
# The marker every process of this session inherits (KWin hands it to its clients too).
export QUORVANE_HEADLESS_SESSION=$session_tmp

command_pid=
started_pids=()

log() { echo "headless-kwin: $*" >&2; }

# shellcheck source=session-processes.sh
source "$(dirname "$0")/session-processes.sh"

install_teardown

default_folders XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR HOME
export XDG_CURRENT_DESKTOP=${XDG_CURRENT_DESKTOP:-KDE}

bus_file=$session_tmp/bus
: >"$bus_file"
dbus-daemon --config-file="$(dirname "$0")/../tests/integration/platform/private-bus.conf" \
    --nofork --nopidfile --print-address=3 3>"$bus_file" >"$session_tmp/bus.log" 2>&1 &
started_pids+=("$!")
bus_written() { grep -q '^[a-z]*:' "$bus_file"; }
wait_until "dbus-daemon" bus_written || { cat "$session_tmp/bus.log" >&2; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$bus_file")
export DBUS_SESSION_BUS_ADDRESS

mkdir -p "$session_tmp/bin"
cp "$kwin_program" "$session_tmp/bin/kwin_wayland"
# For a command that brings up a KWin of its own.
export QUORVANE_KWIN_PROGRAM=$session_tmp/bin/kwin_wayland
# KWin starts the programs it is given once it is up, with the environment of its own clients:
# this one tells us that environment.
cat >"$session_tmp/bin/report-environment" <<REPORT
#!/bin/sh
env > "$session_tmp/client.env.part" && mv "$session_tmp/client.env.part" "$session_tmp/client.env"
REPORT
chmod 0755 "$session_tmp/bin/report-environment"

unset WAYLAND_DISPLAY DISPLAY
"$session_tmp/bin/kwin_wayland" --virtual --xwayland --width 1280 --height 800 \
    --socket wayland-quorvane "$session_tmp/bin/report-environment" >"$session_tmp/kwin.log" 2>&1 &
started_pids+=("$!")

wait_until "KWin's client environment" test -s "$session_tmp/client.env" ||
    { cat "$session_tmp/kwin.log" >&2; exit 1; }
kwin_answers() {
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.freedesktop.DBus.Peer.Ping
}
wait_until "KWin on the session bus" kwin_answers || { cat "$session_tmp/kwin.log" >&2; exit 1; }
for var in WAYLAND_DISPLAY DISPLAY; do
    value=$(sed -n "s/^$var=//p" "$session_tmp/client.env")
    [ -n "$value" ] && export "$var=$value"
done
[ -n "${WAYLAND_DISPLAY:-}" ] || { log "KWin named no Wayland display"; exit 1; }
# As a path, so a command that moves XDG_RUNTIME_DIR still finds it.
[[ $WAYLAND_DISPLAY == /* ]] || export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY

run_command "$@"
