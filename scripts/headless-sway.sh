#!/usr/bin/env bash
# Brings up a private headless sway (wlroots, with Xwayland), runs one command inside it as the
# same user, and tears everything down afterwards, whatever way the command ends. The command's
# exit status is the script's.
#
#   headless-sway.sh [--timeout SECONDS] [--config FILE] [--] command [arguments...]
#
#   --timeout SECONDS  how long each readiness wait may take (default 20)
#   --config FILE      sway configuration (default: one headless output, no bar)
#
# sway refuses to run as root: run as root, the script runs sway, its clients and the command as
# nobody (65534), each with a private 0700 XDG_RUNTIME_DIR under a temporary folder that user
# owns; a command nobody may not execute is copied there first. Otherwise everything runs as the
# caller. The command sees WAYLAND_DISPLAY, SWAYSOCK and DISPLAY (Xwayland, started on first use)
# as sway's own clients do (WAYLAND_DISPLAY as an absolute path), QUORVANE_HEADLESS_TMP (a private temporary folder, removed at the
# end), the XDG folders and HOME under it (those the caller set are kept when not root), and, when
# run as root, QUORVANE_TEST_TMP moved under it.
set -euo pipefail

timeout_seconds=20
config=

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --timeout) timeout_seconds=${2:?}; shift 2 ;;
        --config) config=${2:?}; shift 2 ;;
        --) shift; break ;;
        -h|--help) usage ;;
        -*) echo "headless-sway: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage

session_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-sway.XXXXXX")
chmod 0700 "$session_tmp"
export QUORVANE_HEADLESS_TMP=$session_tmp
# The marker every process of this session inherits (sway hands it to its clients too).
export QUORVANE_HEADLESS_SESSION=$session_tmp

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chown 65534:65534 "$session_tmp"
    # Everything the tests write goes where that user may write.
    export QUORVANE_TEST_TMP=$session_tmp/test
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR HOME
fi

command_pid=
started_pids=()

log() { echo "headless-sway: $*" >&2; }

# shellcheck source=session-processes.sh
source "$(dirname "$0")/session-processes.sh"

install_teardown

default_folders XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR HOME

if [ -z "$config" ]; then
    config=$session_tmp/sway.config
    cat >"$config" <<'CONFIG'
output HEADLESS-1 resolution 1280x800
xwayland enable
default_border normal
CONFIG
fi

if [ ${#as_user[@]} -gt 0 ] && [[ $1 == */* ]] && ! "${as_user[@]}" test -x "$1"; then
    "${as_user[@]}" mkdir -p "$session_tmp/bin"
    cp "$1" "$session_tmp/bin/"
    chown 65534:65534 "$session_tmp/bin/$(basename "$1")"
    set -- "$session_tmp/bin/$(basename "$1")" "${@:2}"
fi

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
unset WAYLAND_DISPLAY SWAYSOCK DISPLAY
"${as_user[@]}" sway --config "$config" >"$session_tmp/sway.log" 2>&1 &
started_pids+=("$!")

ipc_socket() { compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock"; }
wait_until "sway's IPC socket" ipc_socket || { cat "$session_tmp/sway.log" >&2; exit 1; }
SWAYSOCK=$(ipc_socket | head -n1)
export SWAYSOCK
wait_until "sway's outputs" "${as_user[@]}" swaymsg -t get_outputs ||
    { cat "$session_tmp/sway.log" >&2; exit 1; }
# The variables sway gives its own clients, read from one of them.
"${as_user[@]}" swaymsg exec "env > $session_tmp/client.env.part && mv $session_tmp/client.env.part $session_tmp/client.env" >/dev/null
wait_until "sway's client environment" test -s "$session_tmp/client.env" ||
    { cat "$session_tmp/sway.log" >&2; exit 1; }
for var in WAYLAND_DISPLAY DISPLAY; do
    value=$(sed -n "s/^$var=//p" "$session_tmp/client.env")
    [ -n "$value" ] && export "$var=$value"
done
[ -n "${WAYLAND_DISPLAY:-}" ] || { log "sway named no Wayland display"; exit 1; }
# As a path, so a command that moves XDG_RUNTIME_DIR (every test does) still finds it.
[[ $WAYLAND_DISPLAY == /* ]] || export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=disabled:

run_command "${as_user[@]}" "$@"
