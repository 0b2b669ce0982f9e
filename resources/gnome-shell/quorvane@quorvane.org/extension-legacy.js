// Quorvane's GNOME Shell extension in the legacy format of GNOME Shell 43 and 44, which loads an
// extension's init(); 45 and later refuse it as out of date. The body both formats share,
// WindowReports.js, follows the imports: the build puts it there.
'use strict';

const { Gio, GLib, Meta, Shell } = imports.gi;

@QUORVANE_WINDOW_REPORTS@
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
