#!/usr/bin/env bash
# Brings up a private headless GNOME Shell (a Wayland compositor with Xwayland) on a private session
# bus and a private system bus (the Shell needs both), with Quorvane's GNOME Shell extension
# installed in the session's data folder and enabled in a private dconf profile before the Shell
# starts; runs one command inside it, and tears everything down afterwards, whatever way the
# command ends. The command's exit status is the script's.
#
#   headless-gnome-shell.sh --extension FOLDER [--chroot ROOT] [--timeout SECONDS] [--as-installed]
#                           [--] command [arguments...]
#
#   --extension FOLDER  the extension's folder (named by its UUID) in the format the Shell loads,
#                       as the build generates it (build/resources/gnome-shell/FORMAT/...)
#   --chroot ROOT       the GNOME Shell of this chroot (scripts/debian-chroot.sh builds one)
#                       instead of this machine's; the command runs here, against it
#   --timeout SECONDS   how long each readiness wait may take (default 60)
#   --as-installed      the extension without its test-only methods, as users have it
#
# The Shell loads the extension with its test-only methods (QUORVANE_SHELL_EXTENSION_TEST=1 in the
# Shell's environment alone) unless --as-installed is given. The session bus can start one
# service, dconf's, so the extension can be disabled and enabled again through the Shell while it
# runs. A chroot's Shell runs in a mount and network namespace of its own: the chroot gets /proc,
# /sys, /dev and a /tmp of its own there, and this session's folder at the same path as here, so
# the Wayland socket, both buses, XDG_RUNTIME_DIR and HOME have one path on both sides; the command
# joins the Shell's network namespace, where Xwayland's socket is. The command sees
# DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS, WAYLAND_DISPLAY (as an absolute path),
# DISPLAY and XAUTHORITY (Xwayland's), XDG_CURRENT_DESKTOP=GNOME, DCONF_PROFILE,
# QUORVANE_HEADLESS_TMP (a private temporary folder, removed at the end) and the XDG folders and
# HOME under it, each unless the caller set it.
set -euo pipefail

timeout_seconds=60
test_methods=1
extension_uuid=quorvane@quorvane.org
extension_source=
chroot_root=

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --extension) extension_source=${2:?}; shift 2 ;;
        --chroot) chroot_root=${2:?}; shift 2 ;;
        --timeout) timeout_seconds=${2:?}; shift 2 ;;
        --as-installed) test_methods=0; shift ;;
        --) shift; break ;;
        -h|--help) usage ;;
        -*) echo "headless-gnome-shell: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage

if [ ! -f "$extension_source/metadata.json" ] || [ "$(basename "$extension_source")" != "$extension_uuid" ]; then
    echo "headless-gnome-shell: --extension names no folder $extension_uuid with a metadata.json" >&2
    exit 2
fi
if [ -n "$chroot_root" ]; then
    [ -x "$chroot_root/usr/bin/gnome-shell" ] ||
        { echo "headless-gnome-shell: $chroot_root has no gnome-shell" >&2; exit 1; }
    [ "$(id -u)" -eq 0 ] || { echo "headless-gnome-shell: --chroot needs root" >&2; exit 1; }
else
    command -v gnome-shell >/dev/null || { echo "headless-gnome-shell: gnome-shell is not installed" >&2; exit 1; }
fi
command -v dconf >/dev/null || { echo "headless-gnome-shell: dconf (dconf-cli) is not installed" >&2; exit 1; }

session_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-gnome.XXXXXX")
chmod 0700 "$session_tmp"
export QUORVANE_HEADLESS_TMP=$session_tmp
# The marker every process of this session inherits (the Shell hands it to Xwayland too).
export QUORVANE_HEADLESS_SESSION=$session_tmp

command_pid=
started_pids=()

log() { echo "headless-gnome-shell: $*" >&2; }

# shellcheck source=session-processes.sh
source "$(dirname "$0")/session-processes.sh"

# Mutter keeps Xwayland's displays with lock files in /tmp and sockets in /tmp/.X11-unix, and
# leaves both behind when it is stopped: those of this Shell's displays go with the session, once
# no process holds them.
clear_outside() {
    local number pid
    # A chroot's Shell had a /tmp of its own, gone with its mount namespace.
    [ -z "$chroot_root" ] || return 0
    for number in $(sed -n 's/.*Using public X11 display :\([0-9]*\), (using :\([0-9]*\) .*/\1 \2/p' \
                        "$session_tmp/gnome-shell.log" 2>/dev/null); do
        pid=$(tr -dc 0-9 <"/tmp/.X$number-lock" 2>/dev/null) || continue
        [ -n "$pid" ] && [ -z "$(living "$pid")" ] || continue
        rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
    done
}
install_teardown

default_folders XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR HOME
export XDG_CURRENT_DESKTOP=${XDG_CURRENT_DESKTOP:-GNOME}

# The extension, where the Shell looks for the user's own, and enabled before the Shell starts:
# dconf reads the user database straight from its file, so compiling it is all it takes.
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_CONFIG_HOME/dconf" "$session_tmp/dconf.d"
cp -r "$extension_source" "$XDG_DATA_HOME/gnome-shell/extensions/"
cat >"$session_tmp/dconf.d/00-quorvane" <<KEYS
[org/gnome/shell]
enabled-extensions=['$extension_uuid']
welcome-dialog-last-shown-version='999'
KEYS
dconf compile "$XDG_CONFIG_HOME/dconf/user" "$session_tmp/dconf.d"
printf 'user-db:user\n' >"$session_tmp/dconf-profile"
export DCONF_PROFILE=$session_tmp/dconf-profile

# Two buses: the session's, which can start dconf's writer and nothing else, and the system's.
mkdir -p "$session_tmp/services"
cp /usr/share/dbus-1/services/ca.desrt.dconf.service "$session_tmp/services/"
start_bus() {
    local name=$1 type=$2 address_file=$session_tmp/$1.address
    cat >"$session_tmp/$name.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:dir=$session_tmp</listen>
  <auth>EXTERNAL</auth>
  $([ "$type" = session ] && echo "<servicedir>$session_tmp/services</servicedir>")
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    : >"$address_file"
    dbus-daemon --config-file="$session_tmp/$name.conf" --nofork --nopidfile --print-address=3 \
        3>"$address_file" >"$session_tmp/$name.log" 2>&1 &
    started_pids+=("$!")
    wait_until "the $name bus" grep -q '^[a-z]*:' "$address_file" ||
        { cat "$session_tmp/$name.log" >&2; exit 1; }
    bus_address=$(head -n1 "$address_file")
}
start_bus system-bus system
export DBUS_SYSTEM_BUS_ADDRESS=$bus_address
start_bus session-bus session
export DBUS_SESSION_BUS_ADDRESS=$bus_address

# Xwayland's sockets live in /tmp/.X11-unix, which mutter takes only when everyone may write to it
# (sticky), as the system makes it at boot; a container may have none, or one made with a umask.
if [ -z "$chroot_root" ]; then
    if [ ! -d /tmp/.X11-unix ]; then
        mkdir -m 1777 /tmp/.X11-unix
    elif [ -O /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
        chmod 1777 /tmp/.X11-unix
    fi
fi

unset WAYLAND_DISPLAY DISPLAY XAUTHORITY
shell=(gnome-shell --headless --wayland --virtual-monitor 1280x800 --wayland-display wayland-quorvane)
if [ -n "$chroot_root" ]; then
    # unshare and chroot exec in turn, so the pid is the Shell's own (its namespace is joined below).
    QUORVANE_SHELL_EXTENSION_TEST=$test_methods unshare --mount --net --propagation private -- sh -c '
        root=$1 session=$2; shift 2
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mkdir -m 1777 "$root/tmp/.X11-unix"
        mkdir -p "$root$session"
        mount --bind "$session" "$root$session"
        exec chroot "$root" "$@"' sh "$chroot_root" "$session_tmp" "${shell[@]}" \
        >"$session_tmp/gnome-shell.log" 2>&1 &
else
    QUORVANE_SHELL_EXTENSION_TEST=$test_methods "${shell[@]}" >"$session_tmp/gnome-shell.log" 2>&1 &
fi
shell_pid=$!
started_pids+=("$shell_pid")

extension_answers() {
    dbus-send --session --print-reply --dest=org.quorvane.Quorvane.ShellExtension \
        /org/quorvane/Quorvane/ShellExtension org.freedesktop.DBus.Peer.Ping
}
wait_until "Quorvane's extension in GNOME Shell" extension_answers ||
    { cat "$session_tmp/gnome-shell.log" >&2; exit 1; }
# Until its start-up animation is over the Shell gives no window the focus.
wait_until "GNOME Shell's start-up" grep -q "GNOME Shell started at" "$session_tmp/gnome-shell.log" ||
    { cat "$session_tmp/gnome-shell.log" >&2; exit 1; }

export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-quorvane
# Mutter names the X display its clients get in its log, and keeps their cookie beside it.
display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$session_tmp/gnome-shell.log" | head -n1)
[ -n "$display" ] || { log "GNOME Shell named no X display"; cat "$session_tmp/gnome-shell.log" >&2; exit 1; }
export DISPLAY=$display
for auth in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
    [ -f "$auth" ] && export XAUTHORITY=$auth
done

if [ -n "$chroot_root" ]; then
    run_command nsenter --net="/proc/$shell_pid/ns/net" -- "$@"
else
    run_command "$@"
fi
