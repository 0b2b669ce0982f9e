#!/usr/bin/env bash
# Brings up a private headless X11 desktop, runs one command inside it and tears everything down
# afterwards, whatever way the command ends. The command's exit status is the script's.
#
#   headless-session.sh [options] [--] command [arguments...]
#
# Options:
#   --wm openbox|none              window manager (default openbox); ready when the root window
#                                  carries _NET_SUPPORTING_WM_CHECK
#   --tray none|tint2|xfce4-panel|xfce4-indicator
#                                  tray host (default none)
#                                  tint2:       an XEmbed tray; ready when _NET_SYSTEM_TRAY_S0
#                                               has an owner
#                                  xfce4-panel: a StatusNotifierItem host (its systray plugin)
#                                               and an XEmbed tray; implies --bus; ready when
#                                               org.kde.StatusNotifierWatcher is owned on the bus
#                                               and _NET_SYSTEM_TRAY_S0 has an owner
#                                  xfce4-indicator: xfce4-panel with only the indicator plugin,
#                                               fed by the Ayatana application indicator
#                                               service (started first, it is also the watcher);
#                                               implies --bus; ready when the service's name and
#                                               the watcher are owned and the panel is mapped
#   --bus                          a private session bus (dbus-daemon); exported as
#                                  DBUS_SESSION_BUS_ADDRESS. Without it the command gets
#                                  DBUS_SESSION_BUS_ADDRESS=disabled: unless the caller set one
#   --timeout SECONDS              how long each readiness wait may take (default 20)
#   --screen WxHxD                 the Xvfb screen (default 1280x800x24)
#
# The command sees DISPLAY (the display number comes from Xvfb -displayfd, so sessions run in
# parallel), QUORVANE_HEADLESS_TMP (a private temporary folder, removed at the end) and
# XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR (0700), each set to a folder
# under QUORVANE_HEADLESS_TMP when the caller had not set it. xfce4-panel and the bus always get
# their own config folder, so a caller's panel settings are never read or written.
#
# Every process started for the session, including ones the bus activates (xfconfd, the at-spi
# bus) and ones left behind by the command (a window manager started with --replace), carries a
# marker in its environment and is stopped at the end.
set -euo pipefail

wm=openbox
tray=none
bus=0
timeout_seconds=20
screen=1280x800x24

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm=${2:?}; shift 2 ;;
        --tray) tray=${2:?}; shift 2 ;;
        --bus) bus=1; shift ;;
        --timeout) timeout_seconds=${2:?}; shift 2 ;;
        --screen) screen=${2:?}; shift 2 ;;
        --) shift; break ;;
        -h|--help) usage ;;
        -*) echo "headless-session: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage
case "$wm" in openbox|none) ;; *) echo "headless-session: --wm openbox|none" >&2; exit 2 ;; esac
case "$tray" in
    none|tint2) ;;
    xfce4-panel|xfce4-indicator) bus=1 ;;
    *) echo "headless-session: --tray none|tint2|xfce4-panel|xfce4-indicator" >&2; exit 2 ;;
esac

session_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-headless.XXXXXX")
chmod 0700 "$session_tmp"
export QUORVANE_HEADLESS_TMP=$session_tmp
# The marker every process of this session inherits; teardown looks for it in /proc/PID/environ.
export QUORVANE_HEADLESS_SESSION=$session_tmp

command_pid=
started_pids=()

log() { echo "headless-session: $*" >&2; }

# shellcheck source=session-processes.sh
source "$(dirname "$0")/session-processes.sh"

install_teardown

default_folders XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR

# The X server. -displayfd writes the number it chose once it accepts connections.
display_file=$session_tmp/display
: >"$display_file"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$display_file" \
    >"$session_tmp/xvfb.log" 2>&1 &
started_pids+=("$!")
display_written() { grep -q '^[0-9][0-9]*$' "$display_file"; }
wait_until "Xvfb" display_written || { cat "$session_tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

# The session bus, with its own config folder when the panel will read xfconf through it.
if [ "$bus" = 1 ]; then
    bus_file=$session_tmp/bus
    : >"$bus_file"
    bus_env=()
    if [ "$tray" = xfce4-panel ] || [ "$tray" = xfce4-indicator ]; then
        bus_env=(env "XDG_CONFIG_HOME=$session_tmp/panel-config")
    fi
    "${bus_env[@]}" dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$bus_file" >"$session_tmp/bus.log" 2>&1 &
    started_pids+=("$!")
    bus_written() { grep -q '^[a-z]*:' "$bus_file"; }
    wait_until "dbus-daemon" bus_written || { cat "$session_tmp/bus.log" >&2; exit 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$bus_file")
    export DBUS_SESSION_BUS_ADDRESS
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    export DBUS_SESSION_BUS_ADDRESS=disabled:
fi

if [ "$wm" = openbox ]; then
    openbox >"$session_tmp/openbox.log" 2>&1 &
    started_pids+=("$!")
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_until "openbox" wm_ready || { cat "$session_tmp/openbox.log" >&2; exit 1; }
fi

# Whether a selection has an owner: xprop cannot tell, so a few lines of xcb do.
selection_probe=
selection_owned() {
    if [ -z "$selection_probe" ]; then
        selection_probe=$session_tmp/selection-owner
        cc -x c -o "$selection_probe" - -lxcb <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 2;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, strlen(argv[1]), argv[1]), NULL);
    if (!atom || atom->atom == XCB_ATOM_NONE) return 1;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), NULL);
    int owned = owner && owner->owner != XCB_WINDOW_NONE;
    if (owned) printf("0x%x\n", owner->owner);
    free(owner);
    free(atom);
    xcb_disconnect(c);
    return owned ? 0 : 1;
}
EOF
    fi
    "$selection_probe" "$1"
}

name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# A preseeded xfce4-panel along the top with one plugin (systray or indicator), so no first-run
# dialog appears.
preseed_panel() {
    local channel=$session_tmp/panel-config/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$channel"
    cat >"$channel/xfce4-panel.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="$1">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
EOF
}

case "$tray" in
    tint2)
        tint2 >"$session_tmp/tint2.log" 2>&1 &
        started_pids+=("$!")
        wait_until "the tint2 tray" selection_owned _NET_SYSTEM_TRAY_S0 ||
            { cat "$session_tmp/tint2.log" >&2; exit 1; }
        ;;
    xfce4-panel)
        preseed_panel systray
        XDG_CONFIG_HOME=$session_tmp/panel-config xfce4-panel --disable-wm-check --sm-client-disable \
            >"$session_tmp/xfce4-panel.log" 2>&1 &
        started_pids+=("$!")
        wait_until "the xfce4-panel StatusNotifierWatcher" name_owned org.kde.StatusNotifierWatcher &&
            wait_until "the xfce4-panel tray" selection_owned _NET_SYSTEM_TRAY_S0 ||
            { cat "$session_tmp/xfce4-panel.log" >&2; exit 1; }
        ;;
    xfce4-indicator)
        # The service watches for items and the panel's indicator plugin asks it for them.
        /usr/libexec/ayatana-indicator-application/ayatana-indicator-application-service \
            >"$session_tmp/indicator-service.log" 2>&1 &
        started_pids+=("$!")
        wait_until "the application indicator service" name_owned org.ayatana.indicator.application &&
            wait_until "its StatusNotifierWatcher" name_owned org.kde.StatusNotifierWatcher ||
            { cat "$session_tmp/indicator-service.log" >&2; exit 1; }
        preseed_panel indicator
        XDG_CONFIG_HOME=$session_tmp/panel-config xfce4-panel --disable-wm-check --sm-client-disable \
            >"$session_tmp/xfce4-panel.log" 2>&1 &
        started_pids+=("$!")
        panel_mapped() { xdotool search --onlyvisible --class xfce4-panel; }
        wait_until "the xfce4-panel window" panel_mapped ||
            { cat "$session_tmp/xfce4-panel.log" >&2; exit 1; }
        ;;
esac

run_command "$@"
