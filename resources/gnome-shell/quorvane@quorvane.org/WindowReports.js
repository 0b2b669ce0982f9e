// Quorvane's GNOME Shell extension: GNOME Shell on Wayland shows no other program which window
// has the focus, so this tells Quorvane, on the session bus under a name of its own, the running
// applications with their windows (the application as GNOME Shell's window tracker knows it,
// the client's pid, its WM class and title) and each change of focus. It reads and reports;
// it runs no code it is sent and moves, raises or closes no window.
//
// The legacy extension format of GNOME Shell 43 and 44.
'use strict';

const { Gio, GLib, Meta, Shell } = imports.gi;

const BUS_NAME = 'org.quorvane.Quorvane.ShellExtension';
const OBJECT_PATH = '/org/quorvane/Quorvane/ShellExtension';
const INTERFACE = 'org.quorvane.Quorvane.ShellExtension';

// Set in GNOME Shell's own environment only by Quorvane's tests: adds ActivateWindow and
// CloseWindow, so a test can move the focus and close a window on a headless Shell that has no
// keyboard. Read once, when the extension loads.
const TEST_METHODS = GLib.getenv('QUORVANE_SHELL_EXTENSION_TEST') === '1';

const TEST_INTERFACE_XML = TEST_METHODS ? `
    <method name="ActivateWindow">
      <arg type="t" direction="in" name="window"/>
    </method>
    <method name="CloseWindow">
      <arg type="t" direction="in" name="window"/>
    </method>` : '';

const INTERFACE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="GetApplications">
      <arg type="a(sa(tisssbb))" direction="out" name="applications"/>
      <arg type="t" direction="out" name="focusWindow"/>
    </method>${TEST_INTERFACE_XML}
    <signal name="ApplicationsChanged"/>
    <signal name="FocusChanged">
      <arg type="t" name="window"/>
    </signal>
  </interface>
</node>`;

const NORMAL_OR_DIALOG = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG,
    Meta.WindowType.MODAL_DIALOG];

function windowsOf(display) {
    return display.list_all_windows().filter(window => !window.is_override_redirect());
}

class WindowReports {
    constructor() {
        this._tracker = Shell.WindowTracker.get_default();
        this._windowSignals = new Map();
        this._changeSource = 0;
        this._focusWindow = 0;

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);

        this._displaySignals = [
            global.display.connect('window-created', (display, window) => {
                // Menus and tooltips of X11 clients are no windows of an application.
                if (this._follow(window)) {
                    this._changed();
                }
            }),
            global.display.connect('notify::focus-window', () => this._focusChanged()),
        ];
        this._trackerSignal = this._tracker.connect('tracked-windows-changed',
            () => this._changed());
        windowsOf(global.display).forEach(window => this._follow(window));
        this._focusWindow = this._idOf(global.display.focus_window);

        // On GNOME Shell's own connection, which also owns org.gnome.Shell: Quorvane takes our
        // reports only from that connection.
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        Gio.bus_unown_name(this._nameId);
        this._dbus.unexport();
        this._displaySignals.forEach(id => global.display.disconnect(id));
        this._tracker.disconnect(this._trackerSignal);
        for (const [window, ids] of this._windowSignals) {
            ids.forEach(id => window.disconnect(id));
        }
        this._windowSignals.clear();
        if (this._changeSource) {
            GLib.source_remove(this._changeSource);
            this._changeSource = 0;
        }
    }

    _idOf(window) {
        return window ? window.get_id() : 0;
    }

    _follow(window) {
        if (this._windowSignals.has(window) || window.is_override_redirect()) {
            return false;
        }
        this._windowSignals.set(window, [
            window.connect('unmanaged', () => {
                const ids = this._windowSignals.get(window) || [];
                ids.forEach(id => window.disconnect(id));
                this._windowSignals.delete(window);
                this._changed();
            }),
            window.connect('notify::wm-class', () => this._changed()),
            window.connect('notify::skip-taskbar', () => this._changed()),
        ]);
        return true;
    }

    // Window changes come in bursts: one signal per turn of the main loop says the list changed.
    _changed() {
        if (this._changeSource) {
            return;
        }
        this._changeSource = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._changeSource = 0;
            this._dbus.emit_signal('ApplicationsChanged', null);
            return GLib.SOURCE_REMOVE;
        });
    }

    _focusChanged() {
        const focus = this._idOf(global.display.focus_window);
        if (focus === this._focusWindow) {
            return;
        }
        this._focusWindow = focus;
        // A window that was just created is announced before its focus.
        if (this._changeSource) {
            GLib.source_remove(this._changeSource);
            this._changeSource = 0;
            this._dbus.emit_signal('ApplicationsChanged', null);
        }
        this._dbus.emit_signal('FocusChanged', new GLib.Variant('(t)', [focus]));
    }

    GetApplications() {
        const applications = new Map();
        for (const window of windowsOf(global.display)) {
            const app = this._tracker.get_window_app(window);
            // A window GNOME matched to no desktop entry has an application made up for it.
            const appId = app && !app.is_window_backed() ? app.get_id() || '' : '';
            if (!applications.has(appId)) {
                applications.set(appId, []);
            }
            applications.get(appId).push([
                window.get_id(),
                window.get_pid(),
                window.get_wm_class() || '',
                window.get_wm_class_instance() || '',
                window.get_title() || '',
                window.is_skip_taskbar(),
                NORMAL_OR_DIALOG.includes(window.get_window_type()),
            ]);
        }
        return [[...applications], this._focusWindow];
    }

    CloseWindow(id) {
        if (!TEST_METHODS) {
            return;
        }
        const window = windowsOf(global.display).find(candidate => candidate.get_id() === id);
        if (window) {
            window.delete(global.get_current_time());
        }
    }

    ActivateWindow(id) {
        if (!TEST_METHODS) {
            return;
        }
        const window = windowsOf(global.display).find(candidate => candidate.get_id() === id);
        if (!window) {
            return;
        }
        window.activate(global.get_current_time());
        // A window the Shell has not shown yet takes no focus: it takes it once it is shown.
        if (global.display.focus_window !== window) {
            const shown = window.connect('shown', () => {
                window.disconnect(shown);
                window.activate(global.get_current_time());
            });
        }
    }
}

class Extension {
    enable() {
        this._reports = new WindowReports();
    }

    disable() {
        this._reports.destroy();
        this._reports = null;
    }
}

function init() {
    return new Extension();
}
