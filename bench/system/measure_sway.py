#!/usr/bin/env python3
"""Measures Quorvane's tracking on a wlroots compositor from outside, inside the headless sway
that scripts/headless-sway.sh brought up (WAYLAND_DISPLAY, SWAYSOCK, a private session bus and
XDG folders set), with waybar's tray as the StatusNotifierItem host: foot windows of desktop
entries it writes, focused in turn through swaymsg, against a bare foreign-toplevel watcher.
bench/run starts it and reads the JSON it writes.

  measure_sway.py --bin BUILD_DIR --out FILE [--smoke]
"""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from measure_session import (Lines, Session, idle, memory, run,  # noqa: E402
                             prepare_returning_user, session_process, switch_delta, switches,
                             timed_activations, wait_for_answer, write_entry, WAIT_SECONDS)

FULL = dict(apps=20, timed_activations=200, idle_seconds=60, settle_seconds=3)
SMOKE = dict(apps=3, timed_activations=6, idle_seconds=2, settle_seconds=1)


def app_id(index):
    return f"bench.app.{index:02}"


class SwaySession(Session):
    def __init__(self, build, counts):
        super().__init__(build, counts)
        self.env = dict(os.environ, QT_QPA_PLATFORM="wayland")
        self.processes = []

    def prepare_user(self):
        applications = prepare_returning_user()
        for index in range(self.counts["apps"]):
            write_entry(applications, app_id(index), f"Bench App {index:02}",
                        f"foot --app-id={app_id(index)}")

    def start_tray(self):
        """waybar with nothing but its tray, once it hosts StatusNotifierItems."""
        config = Path(os.environ["XDG_CONFIG_HOME"]) / "waybar"
        config.mkdir(parents=True, exist_ok=True)
        (config / "config").write_text(json.dumps(
            {"position": "top", "height": 30, "modules-right": ["tray"]}))
        self.processes.append(subprocess.Popen(["waybar"], stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + WAIT_SECONDS
        while "boolean true" not in subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.kde.StatusNotifierWatcher"],
                capture_output=True, text=True).stdout:
            if time.monotonic() > deadline:
                raise TimeoutError("waybar's tray never came up")
            time.sleep(0.1)

    def windows_shown(self):
        tree = subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True,
                              check=True).stdout
        return sum(tree.count(f'"app_id": "{app_id(i)}"') for i in range(self.counts["apps"]))

    def start_clients(self):
        for index in range(self.counts["apps"]):
            self.processes.append(subprocess.Popen(
                ["foot", f"--app-id={app_id(index)}", "sleep", "infinity"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + WAIT_SECONDS
        while self.windows_shown() < self.counts["apps"]:
            if time.monotonic() > deadline:
                raise TimeoutError("sway never showed every foot window")
            time.sleep(0.1)

    def start_quorvane(self):
        self.app = subprocess.Popen([self.quorvane], env=self.env, stdout=subprocess.DEVNULL)
        wait_for_answer(self.quorvane, self.env)
        time.sleep(self.counts["settle_seconds"])
        self.results["memory"] = memory(self.app.pid)

    def measure_sway_floor(self):
        """sway's own idle minute, before Quorvane runs: what Quorvane's minute is set against."""
        self.sway = session_process("sway")
        self.sway_floor = idle(self.sway, self.counts["idle_seconds"])

    def measure_idle(self):
        before = switches(self.sway)
        self.results["idle"] = idle(self.app.pid, self.counts["idle_seconds"])
        woken = sum(switch_delta(before, switches(self.sway)).values())
        self.results["sway_woken"] = woken - sum(self.sway_floor["threads"].values())

    def activate(self, count, timed):
        latencies = []
        for _ in range(count):
            self.step += 1
            target = app_id(self.step % self.counts["apps"])
            subprocess.run(["swaymsg", f'[app_id="^{target}$"] focus'], capture_output=True,
                           check=True)
            seen = int(self.watcher.next().split()[0])
            published = int(self.signals.next().split()[0])
            if timed:
                latencies.append((published - seen) / 1e6)
        return latencies

    def measure_activations(self):
        # The first in front, so that every focus from here on is a change.
        subprocess.run(["swaymsg", f'[app_id="^{app_id(0)}$"] focus'], capture_output=True,
                       check=True)
        self.step = 0
        self.watcher = Lines([self.tool("bench-toplevel-activation-watcher")])
        self.signals = Lines([self.tool("bench-bus-signal-watcher"), "org.quorvane.Quorvane1",
                              "FrontmostChanged"])
        self.watcher.next()
        self.signals.next()
        self.activate(self.counts["apps"], timed=False)  # every application seen once
        self.results["activation"] = timed_activations(
            self.activate, self.counts["timed_activations"], self.app.pid,
            self.watcher.process.pid)

    def stop(self):
        for child in [getattr(self, "watcher", None), getattr(self, "signals", None)]:
            if child:
                child.stop()
        if getattr(self, "app", None) and self.app.poll() is None:
            self.app.terminate()
            self.app.wait(10)
        for process in self.processes:
            process.terminate()
            process.wait(10)


if __name__ == "__main__":
    run(SwaySession, FULL, SMOKE,
        ["prepare_user", "start_tray", "start_clients", "measure_sway_floor", "start_quorvane",
         "measure_idle", "measure_activations"])
