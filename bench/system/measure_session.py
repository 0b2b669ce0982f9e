#!/usr/bin/env python3
"""Measures the whole Quorvane program from outside, inside a headless desktop that
scripts/headless-session.sh brought up (DISPLAY, a private session bus and XDG folders are set).
bench/run starts it once per tray host and reads the JSON it writes.

  measure_session.py --bin BUILD_DIR --out FILE [--smoke]
"""

import argparse
import json
import os
import selectors
import signal
import statistics
import subprocess
import time
from pathlib import Path

# Counts for a full run and for --smoke, which only proves that every step works.
FULL = dict(apps=50, timed_activations=200, activations=1000, idle_seconds=60, burst=1000,
            command_runs=30, settle_seconds=3, startup_runs=7)
SMOKE = dict(apps=4, timed_activations=6, activations=12, idle_seconds=2, burst=6,
             command_runs=2, settle_seconds=1, startup_runs=1)
WAIT_SECONDS = 20


class Lines:
    """A child process whose stdout is read line by line with a timeout. Read through the raw
    pipe with a buffer of our own: a buffered reader may already hold the next lines when the
    pipe itself is empty, and waiting on the pipe would then wait for nothing."""

    def __init__(self, command, env=None):
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, env=env, bufsize=0)
        self.fd = self.process.stdout.fileno()
        self.pending = b""
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.fd, selectors.EVENT_READ)

    def read_available(self, timeout):
        if not self.selector.select(timeout):
            return False
        chunk = os.read(self.fd, 65536)
        if not chunk:
            raise RuntimeError(f"{self.process.args[0]} ended")
        self.pending += chunk
        return True

    def next(self, timeout=WAIT_SECONDS):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            if not self.read_available(max(0.0, deadline - time.monotonic())):
                raise TimeoutError(f"no output from {self.process.args[0]} in {timeout} s")
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode()

    def drain(self):
        """Drops every line written so far."""
        try:
            while self.read_available(0):
                pass
        except RuntimeError:
            pass
        self.pending = b""

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def cpu_ns(pid):
    """Processor time of every thread of the process, in nanoseconds."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def switches(pid):
    """Wakeups per thread (name and id): its voluntary context switches, one each time it went
    to sleep. Involuntary ones say how busy the machine is, not how often the thread woke."""
    result = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            status = dict(line.split(":", 1) for line in (task / "status").read_text().splitlines()
                          if ":" in line)
        except (FileNotFoundError, ProcessLookupError):
            continue
        count = int(status["voluntary_ctxt_switches"])
        result[f"{status['Name'].strip()}/{task.name}"] = count
    return result


def switch_delta(before, after):
    return {name: after[name] - before.get(name, 0) for name in after
            if after[name] - before.get(name, 0) > 0}


def memory(pid):
    """RSS, PSS and Pss_Anon of the process in MB."""
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
        name, value = line.split(":", 1)
        fields[name] = int(value.split()[0]) / 1024
    return {"rss": fields["Rss"], "pss": fields["Pss"], "pss_anon": fields["Pss_Anon"]}


def session_process(name):
    """The pid of this headless session's process with that command name."""
    marker = ("QUORVANE_HEADLESS_SESSION=" + os.environ["QUORVANE_HEADLESS_SESSION"]).encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if (entry / "comm").read_text().strip() == name and \
                    marker in (entry / "environ").read_bytes().split(b"\0"):
                return int(entry.name)
        except (FileNotFoundError, PermissionError, ProcessLookupError):
            continue
    raise RuntimeError(f"no {name} in this session")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def summary(values):
    return {"median": statistics.median(values), "p99": percentile(values, 0.99),
            "max": max(values)}


def prepare_returning_user():
    """A returning user with automatic update checks off: no tour, no network."""
    config = Path(os.environ["XDG_CONFIG_HOME"]) / "quorvane"
    config.mkdir(parents=True, exist_ok=True)
    (config / "quorvane.conf").write_text(
        "[General]\n_hasSeenIntroduction=true\n"
        "[Updater]\nhasLaunchedBefore=true\nautomaticChecks=false\n")
    applications = Path(os.environ["XDG_DATA_HOME"]) / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    return applications


def write_entry(applications, desktop_id, name, exec_line, extra=""):
    (applications / f"{desktop_id}.desktop").write_text(
        f"[Desktop Entry]\nType=Application\nName={name}\nExec={exec_line}\n{extra}"
        "Icon=utilities-terminal\n")


def wait_for_answer(quorvane, env):
    """Waits until Quorvane answers on the bus."""
    deadline = time.monotonic() + WAIT_SECONDS
    while subprocess.run([quorvane, "front"], env=env, capture_output=True).returncode:
        if time.monotonic() > deadline:
            raise TimeoutError("Quorvane never answered on the bus")
        time.sleep(0.1)


def idle(pid, seconds):
    """Context switches per thread and processor time over an idle period."""
    before, cpu_before = switches(pid), cpu_ns(pid)
    time.sleep(seconds)
    delta = switch_delta(before, switches(pid))
    return {"wakeups_per_minute": sum(delta.values()) * 60 / seconds, "threads": delta,
            "cpu_ms": (cpu_ns(pid) - cpu_before) / 1e6, "seconds": seconds}


def timed_activations(activate, count, app_pid, watcher_pid):
    """Latency above the watcher and processor time per activation, of `count` activations
    that activate(count, timed=True) makes and times."""
    app_cpu, watcher_cpu = cpu_ns(app_pid), cpu_ns(watcher_pid)
    latencies = activate(count, timed=True)
    return {"latency_ms": summary(latencies),
            "cpu_ms_per_activation": (cpu_ns(app_pid) - app_cpu) / 1e6 / count,
            "watcher_cpu_ms_per_activation": (cpu_ns(watcher_pid) - watcher_cpu) / 1e6 / count}


class Session:
    def __init__(self, build, counts):
        self.build = Path(build)
        self.counts = counts
        self.quorvane = str(self.build / "src/shell/quorvane")
        self.test_window = str(self.build / "tests/integration/platform/x11-test-window")
        self.tools = self.build / "bench/system"
        self.sni = os.environ.get("QUORVANE_BENCH_TRAY") == "xfce4-panel"
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        self.children = []
        self.results = {}

    def tool(self, name):
        return str(self.tools / name)

    # --- the desktop ---------------------------------------------------------------------

    def prepare_user(self):
        applications = prepare_returning_user()
        for index in range(self.counts["apps"]):
            write_entry(applications, f"bench-app-{index:02}", f"Bench App {index:02}",
                        self.test_window, f"StartupWMClass=BenchApp{index:02}\n")

    def open_window(self, wm_class, keep=True):
        client = Lines([self.test_window, "--class", wm_class, "--pid", "self"])
        window = int(client.next(), 0)
        if keep:
            self.children.append(client)
        return client, window

    def start_clients(self):
        self.windows = [self.open_window(f"benchapp{i:02},BenchApp{i:02}")[1]
                        for i in range(self.counts["apps"])]

    # --- start-up and memory -------------------------------------------------------------

    def start_measured(self, command):
        """Starts a tray program; returns it and the milliseconds until its item is in the tray."""
        if self.sni:
            probe = Lines([self.tool("bench-bus-signal-watcher"), "org.kde.StatusNotifierWatcher",
                           "StatusNotifierItemRegistered"])
        else:
            probe = Lines([self.tool("bench-tray-embed-watcher")])
        probe.next()  # ready
        started = time.monotonic_ns()
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL)
        shown = int(probe.next().split()[0])
        probe.stop()
        return process, (shown - started) / 1e6

    def median_startup(self, command, ready=lambda: None):
        """Starts the program startup_runs times; returns the last one, still running, and the
        median milliseconds until its item was in the tray. One start alone says little on a
        machine that does anything else."""
        times = []
        for run in range(self.counts["startup_runs"]):
            process, startup = self.start_measured(command)
            ready()
            times.append(startup)
            if run + 1 < self.counts["startup_runs"]:
                process.terminate()
                process.wait()
        return process, statistics.median(times)

    def measure_empty_tray(self):
        process, startup = self.median_startup([self.tool("bench-empty-tray-app")])
        time.sleep(self.counts["settle_seconds"])
        self.results["empty_tray"] = {"startup_ms": startup, "memory": memory(process.pid)}
        process.terminate()
        process.wait()

    def start_quorvane(self):
        self.app, startup = self.median_startup([self.quorvane], ready=self.wait_for_bus_name)
        time.sleep(self.counts["settle_seconds"])
        self.results["quorvane"] = {"startup_ms": startup, "memory": {"start": memory(self.app.pid)}}

    def wait_for_bus_name(self):
        wait_for_answer(self.quorvane, self.env)

    # --- idle ----------------------------------------------------------------------------

    def idle(self, pid):
        return idle(pid, self.counts["idle_seconds"])

    def measure_xvfb_floor(self):
        self.xvfb = session_process("Xvfb")
        self.results["xvfb_floor"] = self.idle(self.xvfb)

    def measure_idle_closed(self):
        before = switches(self.xvfb)
        self.results["idle_closed"] = self.idle(self.app.pid)
        woken = sum(switch_delta(before, switches(self.xvfb)).values())
        self.results["xvfb_woken"] = woken - sum(self.results["xvfb_floor"]["threads"].values())

    def measure_idle_open(self):
        subprocess.run([self.quorvane, "show"], env=self.env, check=True, capture_output=True)
        time.sleep(1)
        self.results["idle_open"] = self.idle(self.app.pid)
        subprocess.run(["xdotool", "key", "Escape"], env=self.env)

    # --- activations ---------------------------------------------------------------------

    def activate(self, count, timed):
        """Activates the client windows in turn; returns latencies (ms) above the watcher.
        Lines are matched to the activation by window and by application: the window manager
        may announce no window between two, or focus a window of its own accord, and each of
        those would otherwise shift every later pair."""
        latencies = []
        for step in range(count):
            index = (self.activation_step + step) % len(self.windows)
            if self.windows[index] == self.active:
                index = (index + 1) % len(self.windows)  # activating it again changes nothing
            window = self.windows[index]
            subprocess.run(["xdotool", "windowactivate", str(window)], env=self.env,
                           capture_output=True)
            seen = self.seen_active(window)
            published = self.published(f"bench-app-{index:02}")
            if timed:
                latencies.append((published - seen) / 1e6)
        self.activation_step += count
        return latencies

    def seen_active(self, window):
        """When the watcher saw `window` become active."""
        while True:
            stamp, active = self.watcher.next().split()
            self.active = int(active, 16)
            if self.active == window:
                return int(stamp)

    def published(self, bundle_identifier):
        """When Quorvane announced that application in front."""
        while True:
            stamp, _, front = self.signals.next().partition(" ")
            if front.endswith("\t" + bundle_identifier):
                return int(stamp)

    def measure_activations(self):
        self.activation_step = 0
        self.watcher = Lines([self.tool("bench-active-window-watcher")])
        self.signals = Lines([self.tool("bench-bus-signal-watcher"), "org.quorvane.Quorvane1",
                              "FrontmostChanged"])
        self.watcher.next()
        self.signals.next()
        active = subprocess.run(["xdotool", "getactivewindow"], env=self.env, text=True,
                                capture_output=True).stdout.strip()
        self.active = int(active) if active.isdigit() else None
        self.activate(len(self.windows), timed=False)  # every application seen once
        count = self.counts["timed_activations"]
        self.results["activation"] = timed_activations(self.activate, count, self.app.pid,
                                                       self.watcher.process.pid)
        self.activate(self.counts["activations"] - count - len(self.windows), timed=False)
        mem = self.results["quorvane"]["memory"]
        mem["after_activations"] = memory(self.app.pid)
        time.sleep(self.counts["idle_seconds"])
        mem["later"] = memory(self.app.pid)

    # --- a burst of short-lived programs -------------------------------------------------

    def measure_burst(self):
        count = self.counts["burst"]
        cpu_before = cpu_ns(self.app.pid)
        running = []
        for index in range(count):
            client, window = self.open_window(f"burst{index},Burst{index}", keep=False)
            subprocess.run(["xdotool", "windowactivate", str(window)], env=self.env,
                           capture_output=True)
            running.append(client)
            if len(running) >= 8:
                running.pop(0).stop()
            self.watcher.drain()
            self.signals.drain()
        for client in running:
            client.stop()
        time.sleep(self.counts["settle_seconds"])
        records = json.loads(self.run_quorvane(["history", "--format", "json"]) or "[]")
        self.results["burst"] = {"programs": count, "records": len(records),
                                 "cpu_ms_per_program": (cpu_ns(self.app.pid) - cpu_before)
                                 / 1e6 / count}
        self.results["quorvane"]["memory"]["after_burst"] = memory(self.app.pid)

    # --- the command line ----------------------------------------------------------------

    def run_quorvane(self, arguments):
        return subprocess.run([self.quorvane, *arguments], env=self.env, capture_output=True,
                              text=True, check=True).stdout

    def wall_ms(self, command):
        times = []
        for _ in range(self.counts["command_runs"]):
            started = time.monotonic_ns()
            subprocess.run(command, env=self.env, capture_output=True, check=True)
            times.append((time.monotonic_ns() - started) / 1e6)
        return statistics.median(times)

    def measure_command_line(self):
        self.results["command_line"] = {
            "front_ms": self.wall_ms([self.quorvane, "front"]),
            "history_json_ms": self.wall_ms([self.quorvane, "history", "--format", "json"]),
            "minimal_client_ms": self.wall_ms([self.tool("bench-minimal-bus-client")])}

    def stop(self):
        for child in self.children + [getattr(self, "watcher", None),
                                      getattr(self, "signals", None)]:
            if child:
                child.stop()
        if getattr(self, "app", None) and self.app.poll() is None:
            self.app.send_signal(signal.SIGTERM)
            self.app.wait(10)


def run(make_session, full, smoke, steps):
    """Parses the command line, runs the named steps of the session, stops it whatever
    happened, and writes its figures."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--smoke", action="store_true")
    arguments = parser.parse_args()
    session = make_session(arguments.bin, smoke if arguments.smoke else full)
    try:
        for step in steps:
            getattr(session, step)()
    finally:
        session.stop()
    Path(arguments.out).write_text(json.dumps(session.results, indent=1))


if __name__ == "__main__":
    run(Session, FULL, SMOKE,
        ["prepare_user", "start_clients", "measure_xvfb_floor", "measure_empty_tray",
         "start_quorvane", "measure_idle_closed", "measure_activations", "measure_burst",
         "measure_command_line", "measure_idle_open"])
