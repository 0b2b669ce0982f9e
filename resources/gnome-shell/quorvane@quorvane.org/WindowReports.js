// The body of Quorvane's GNOME Shell extension, the same for every GNOME Shell: the build puts it
// into the wrapper of the extension format the target's Shell loads (extension-legacy.js for
// GNOME Shell 43 and 44, extension-module.js for 45 and later), which provides Gio, GLib, Meta and
// Shell and turns WindowReports on and off.
//
// GNOME Shell on Wayland shows no program which windows exist or which has the focus, on purpose,
// so this tells it to Quorvane alone: the running applications with their windows (the
// application as GNOME Shell's window tracker knows it, the client's pid, its WM class; no titles,
// which Quorvane does not use) and each change of focus. It answers only the connection that owns
// Quorvane's bus name, refuses everyone else, and sends its signals to that connection only, none
// while nobody owns the name. It reads and reports; it runs no code it is sent and moves, raises or
// closes no window.

const BUS_NAME = 'org.quorvane.Quorvane.ShellExtension';
const OBJECT_PATH = '/org/quorvane/Quorvane/ShellExtension';
const INTERFACE = 'org.quorvane.Quorvane.ShellExtension';
// The name Quorvane owns while it runs: its owner is the only connection told anything.
const QUORVANE_NAME = 'org.quorvane.Quorvane';
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';

// Set in GNOME Shell's own environment only by Quorvane's tests: adds FindWindow, ActivateWindow
// and CloseWindow, so a test can find a window by its title, move the focus and close a window on
// a headless Shell that has no keyboard. Read once, when the extension loads.
const TEST_METHODS = GLib.getenv('QUORVANE_SHELL_EXTENSION_TEST') === '1';

const TEST_INTERFACE_XML = TEST_METHODS ? `
    <method name="FindWindow">
      <arg type="s" direction="in" name="title"/>
      <arg type="t" direction="out" name="window"/>
    </method>
    <method name="ActivateWindow">
      <arg type="t" direction="in" name="window"/>
    </method>
    <method name="CloseWindow">
      <arg type="t" direction="in" name="window"/>
    </method>` : '';

const INTERFACE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="GetApplications">
      <arg type="a(sa(tissbb))" direction="out" name="applications"/>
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

function windowWithId(id) {
    return windowsOf(global.display).find(candidate => candidate.get_id() === id) || null;
}

class WindowReports {
    constructor() {
        this._tracker = Shell.WindowTracker.get_default();
        this._windowSignals = new Map();
        this._changeSource = 0;
        this._focusWindow = 0;
        this._quorvane = null;

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);

        this._quorvaneWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, QUORVANE_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => {
                this._quorvane = owner;
            },
            () => {
                this._quorvane = null;
            });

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
        Gio.bus_unwatch_name(this._quorvaneWatch);
        this._quorvane = null;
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

    // To Quorvane's connection alone (a signal with a destination), and to nobody while Quorvane
    // does not run: any other program of the session may listen for our interface's signals.
    _tellQuorvane(signal, parameters) {
        if (!this._quorvane) {
            return;
        }
        try {
            Gio.DBus.session.emit_signal(this._quorvane, OBJECT_PATH, INTERFACE, signal,
                parameters);
        } catch (error) {
            logError(error, `Quorvane: could not send ${signal}`);
        }
    }

    // Window changes come in bursts: one signal per turn of the main loop says the list changed.
    _changed() {
        if (this._changeSource) {
            return;
        }
        this._changeSource = GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            this._changeSource = 0;
            this._tellQuorvane('ApplicationsChanged', null);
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
            this._tellQuorvane('ApplicationsChanged', null);
        }
        this._tellQuorvane('FocusChanged', new GLib.Variant('(t)', [focus]));
    }

    // Runs `answer` for a caller that owns Quorvane's name, and refuses every other caller. The
    // name may have changed hands before the bus's notice of it reached us: a caller we do not
    // know as the owner is checked with the bus itself before it is refused.
    _forQuorvane(invocation, answer) {
        const sender = invocation.get_sender();
        if (sender && sender === this._quorvane) {
            answer();
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [QUORVANE_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (error) {
                    // Nobody owns the name.
                }
                if (sender && sender === owner) {
                    answer();
                } else {
                    invocation.return_dbus_error(ACCESS_DENIED,
                        `Only the owner of ${QUORVANE_NAME} may ask`);
                }
            });
    }

    GetApplicationsAsync(parameters, invocation) {
        this._forQuorvane(invocation, () => {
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
                    window.is_skip_taskbar(),
                    NORMAL_OR_DIALOG.includes(window.get_window_type()),
                ]);
            }
            invocation.return_value(new GLib.Variant('(a(sa(tissbb))t)',
                [[...applications], this._focusWindow]));
        });
    }

    // The test-only methods below are in the interface only when TEST_METHODS is set: for
    // everyone else the bus answers that they do not exist.
    FindWindowAsync([title], invocation) {
        this._forQuorvane(invocation, () => {
            const window = windowsOf(global.display).find(
                candidate => candidate.get_title() === title);
            invocation.return_value(new GLib.Variant('(t)', [this._idOf(window)]));
        });
    }

    CloseWindowAsync([id], invocation) {
        this._forQuorvane(invocation, () => {
            const window = windowWithId(id);
            if (window) {
                window.delete(global.get_current_time());
            }
            invocation.return_value(null);
        });
    }

    ActivateWindowAsync([id], invocation) {
        this._forQuorvane(invocation, () => {
            const window = windowWithId(id);
            if (window) {
                window.activate(global.get_current_time());
                // A window the Shell has not shown yet takes no focus: it takes it once shown.
                if (global.display.focus_window !== window) {
                    const shown = window.connect('shown', () => {
                        window.disconnect(shown);
                        window.activate(global.get_current_time());
                    });
                }
            }
            invocation.return_value(null);
        });
    }
}
