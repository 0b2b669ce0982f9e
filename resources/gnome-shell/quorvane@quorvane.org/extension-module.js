// Quorvane's GNOME Shell extension as the JavaScript module GNOME Shell 45 and later load (its
// default export, a subclass of Extension); 43 and 44 cannot load it. The body both formats share,
// WindowReports.js, follows the imports: the build puts it there.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

@QUORVANE_WINDOW_REPORTS@
export default class QuorvaneExtension extends Extension {
    enable() {
        this._reports = new WindowReports();
    }

    disable() {
        this._reports.destroy();
        this._reports = null;
    }
}
