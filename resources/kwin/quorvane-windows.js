// Quorvane's window watcher, loaded into KWin by Quorvane itself: it tells Quorvane's own bus
// connection, and nobody else, which windows exist and which one is in front. Quorvane fills in
// the three names below when it writes this file out.
"use strict";

const service = "@SERVICE@";
const path = "@PATH@";
const iface = "@INTERFACE@";

// Plasma 6 speaks of windows where Plasma 5 speaks of clients.
const plasma6 = typeof workspace.windowList === "function";

// Panels, the desktop, notifications and on-screen displays are no application's window.
function tracked(window) {
    return Boolean(window) && (window.normalWindow || window.dialog);
}

function report(method, window) {
    callDBus(service, path, iface, method, String(window.internalId),
             String(window.resourceClass), String(window.resourceName), String(window.caption),
             window.pid, String(window.desktopFileName), Boolean(window.skipTaskbar));
}

function added(window) {
    if (tracked(window)) {
        report("WindowAdded", window);
    }
}

function removed(window) {
    if (tracked(window)) {
        callDBus(service, path, iface, "WindowRemoved", String(window.internalId));
    }
}

// KWin announces the activation of a new window before the window itself: the activation
// carries everything the window's addition would.
function activated(window) {
    if (tracked(window)) {
        report("WindowActivated", window);
    } else {
        callDBus(service, path, iface, "ActivationCleared");
    }
}

const windows = plasma6 ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < windows.length; ++i) {
    added(windows[i]);
}
activated(plasma6 ? workspace.activeWindow : workspace.activeClient);
// The first report is whole: Quorvane knows the script runs, and what KWin had before it did.
callDBus(service, path, iface, "Ready");

(plasma6 ? workspace.windowAdded : workspace.clientAdded).connect(added);
(plasma6 ? workspace.windowRemoved : workspace.clientRemoved).connect(removed);
(plasma6 ? workspace.windowActivated : workspace.clientActivated).connect(activated);
