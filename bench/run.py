#!/usr/bin/env python3
"""Ordalis benchmarks: what the shell adds on top of the bare web engine.

Every figure is measured for the app and for ordalis-bench-baseline (the
bare engine: a window of the same shape with two web views on one persistent
profile) in the same run, in interleaved pairs, and reported as the app's
median, min and max, the baseline's, and the median of the per-pair ratios.

Start the display first (bench/run.sh does it with Xvfb). Standard library
only. See bench/README.md for what each figure compares.
"""

import argparse
import json
import os
import platform
import queue
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
ROOT = BENCH_DIR.parent
THRESHOLDS = BENCH_DIR / "thresholds.json"

sys.path.insert(0, str(BENCH_DIR))
import guard  # noqa: E402

# The pushed page loads its address this long after it was pushed.
PUSH_LOAD_DELAY_MS = 500.0
SETTLE_S = 3.0
# A working day's sample reads the handles and threads this many times, this
# far apart, and keeps the fewest.
DAY_SAMPLE_READS = 3
DAY_SAMPLE_GAP_S = 0.5
# Where the web engine keeps a profile's storage, below the data folder.
ENGINE_STORE = "/QtWebEngine/"
IDLE_S = 10.0
# The burst's pages keep the engine busy for a while after its last message
# (on both sides, about 12 s here, in 4 s windows); the dot is measured
# after that, so that it is the only thing that differs from idle_cpu.
BURST_AFTERMATH_S = 20.0
NAV_PATH = "/negocio/barberia-sur"
# Ten different pages, so that each pushed page is a new document.
TEN_PATHS = [
    "/negocio/barberia-sur",
    "/negocio/la-esquina",
    "/negocio/clinica-norte",
    "/negocio/estetica-mar",
    "/negocio/barberia-sur/equipo",
    "/negocio/la-esquina/equipo",
    "/negocio/clinica-norte/equipo",
    "/negocio/estetica-mar/equipo",
    "/negocio/barberia-sur/resenas",
    "/negocio/la-esquina/resenas",
]
BURST_COUNT = 10000


class BenchError(Exception):
    """A benchmark step that did not work; the figure is left out."""


# --- the process tree, from /proc -------------------------------------------

def parse_stat(text):
    """(pid, ppid, utime + stime in clock ticks) from a /proc/<pid>/stat text.

    The command name sits in parentheses and may itself contain blanks and
    parentheses, so the fields are counted from the last ')'.
    """
    pid = int(text[: text.index("(")].strip())
    fields = text[text.rindex(")") + 2:].split()
    # fields[0] is field 3 (state) of proc(5).
    return pid, int(fields[1]), int(fields[11]) + int(fields[12])


def parse_pss_kb(smaps_rollup_text):
    """The Pss line of a /proc/<pid>/smaps_rollup text, in kB."""
    for line in smaps_rollup_text.splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    raise ValueError("no Pss line")


def parse_private_kb(smaps_rollup_text):
    """Private_Clean + Private_Dirty of a smaps_rollup text (the USS), in kB."""
    total, seen = 0, 0
    for line in smaps_rollup_text.splitlines():
        if line.startswith(("Private_Clean:", "Private_Dirty:")):
            total += int(line.split()[1])
            seen += 1
    if seen != 2:
        raise ValueError("no Private_Clean and Private_Dirty lines")
    return total


def read_stats(proc_root="/proc"):
    """{pid: (ppid, cpu_ticks)} for every process that can be read."""
    stats = {}
    for entry in os.listdir(proc_root):
        if not entry.isdigit():
            continue
        try:
            with open(os.path.join(proc_root, entry, "stat"), encoding="utf-8", errors="replace") as f:
                pid, ppid, ticks = parse_stat(f.read())
        except (OSError, ValueError, IndexError):
            continue  # gone meanwhile
        stats[pid] = (ppid, ticks)
    return stats


def tree_pids(root_pid, stats):
    """root_pid and all its descendants."""
    children = {}
    for pid, (ppid, _) in stats.items():
        children.setdefault(ppid, []).append(pid)
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        if pid in stats and pid not in found:
            found.append(pid)
            todo.extend(children.get(pid, []))
    return found


def tree_pss_mb(root_pid, proc_root="/proc"):
    """PSS summed over the process and every descendant, in MB; and how many."""
    pids = tree_pids(root_pid, read_stats(proc_root))
    total_kb = 0
    counted = 0
    for pid in pids:
        try:
            with open(os.path.join(proc_root, str(pid), "smaps_rollup"), encoding="utf-8") as f:
                total_kb += parse_pss_kb(f.read())
            counted += 1
        except (OSError, ValueError):
            continue
    if counted == 0:
        raise BenchError("process tree of %d is gone" % root_pid)
    return total_kb / 1024.0, counted


def process_uss_mb(pid, proc_root="/proc"):
    """Memory only this process holds (USS), in MB. Unlike PSS it does not
    move when other processes map the same libraries."""
    try:
        with open(os.path.join(proc_root, str(pid), "smaps_rollup"), encoding="utf-8") as f:
            return parse_private_kb(f.read()) / 1024.0
    except (OSError, ValueError):
        raise BenchError("process %d is gone" % pid)


def process_handles(pid, proc_root="/proc"):
    """The process's open handles, read in one walk of /proc/<pid>/fd:
    how many ("fds"), by kind ("fd_kinds": "socket", "pipe", "anon" for
    eventfd, timerfd, ..., "memfd" or "file"), and the files by path with
    how many handles each ("files", sorted: a growth in files names its
    file)."""
    folder = os.path.join(proc_root, str(pid), "fd")
    try:
        entries = os.listdir(folder)
    except OSError:
        raise BenchError("process %d is gone" % pid)
    count, kinds, files = 0, {}, {}
    for entry in entries:
        try:
            target = os.readlink(os.path.join(folder, entry))
        except OSError:
            continue  # closed meanwhile
        count += 1
        kind = fd_kind(target)
        kinds[kind] = kinds.get(kind, 0) + 1
        if kind == "file":
            files[target] = files.get(target, 0) + 1
    return {"fds": count, "fd_kinds": kinds, "files": dict(sorted(files.items()))}


def day_handle_growth(mark, end):
    """(handles added, of which not counted: those on the engine's own
    profile databases) between two samples of the working day. The engine
    keeps its databases open, LevelDB the table files it writes up to a
    cache of its own: the bare engine's grow alike."""
    def store(sample):
        return sum(count for path, count in sample["files"].items() if ENGINE_STORE in path)
    added_on_store = store(end) - store(mark)
    return end["fds"] - mark["fds"] - added_on_store, added_on_store


def fd_kind(target):
    """The kind of an open handle from its /proc/<pid>/fd link."""
    for prefix, kind in (("socket:", "socket"), ("pipe:", "pipe"), ("anon_inode:", "anon"), ("/memfd:", "memfd")):
        if target.startswith(prefix):
            return kind
    return "file"


def parse_threads(status_text):
    """The Threads line of a /proc/<pid>/status text."""
    for line in status_text.splitlines():
        if line.startswith("Threads:"):
            return int(line.split()[1])
    raise ValueError("no Threads line")


def process_thread_count(pid, proc_root="/proc"):
    try:
        with open(os.path.join(proc_root, str(pid), "status"), encoding="utf-8") as f:
            return parse_threads(f.read())
    except (OSError, ValueError):
        raise BenchError("process %d is gone" % pid)


def tree_cpu_ticks(root_pid, proc_root="/proc"):
    """{pid: user + system CPU time in clock ticks} over the process tree."""
    stats = read_stats(proc_root)
    return {pid: stats[pid][1] for pid in tree_pids(root_pid, stats)}


def cpu_seconds_between(before, after):
    """CPU time the tree used between two tree_cpu_ticks() samples, in
    seconds. A process started meanwhile counts in full; one that ended
    meanwhile cannot be read any more and is left out (rather than making
    the sum go down)."""
    ticks = sum(t - before.get(pid, 0) for pid, t in after.items())
    return ticks / os.sysconf("SC_CLK_TCK")


# --- what the app prints -----------------------------------------------------

class StartupDetector:
    """The app has started once its Explore tab's first page has finished and
    the tab bar is drawn for it: the console line
    [MT TAB BUILD] currentUrl="<origin>/" followed by [MT TAB] locale detectado:
    """

    def __init__(self, origin):
        self.first_page = '[MT TAB BUILD] currentUrl="%s/"' % origin.rstrip("/")
        self.built = False

    def feed(self, line):
        if not self.built:
            self.built = self.first_page in line
            return False
        return "[MT TAB] locale detectado: " in line


def is_first_frame(line):
    """The line the app and the baseline print when their window's first
    frame is on screen."""
    return line in ("FIRST FRAME", "BASELINE FIRST FRAME")


def parse_reply(line):
    """{"ok": bool, "command": str, fields...} from "OK cmd k=v ..." or
    "FAIL cmd reason"."""
    words = line.split()
    if len(words) < 2 or words[0] not in ("OK", "FAIL"):
        raise ValueError("not a reply: %r" % line)
    reply = {"ok": words[0] == "OK", "command": words[1]}
    if not reply["ok"]:
        reply["reason"] = " ".join(words[2:])
        return reply
    for word in words[2:]:
        key, _, value = word.partition("=")
        reply[key] = value
    return reply


# --- running one benchmark process ------------------------------------------

class BenchProcess:
    """One app or baseline process in its own session (so its engine
    processes can be ended with it), with a fresh profile, its stdout lines
    time-stamped as they arrive."""

    def __init__(self, name, argv, scratch, extra_env=None, commands=True):
        self.name = name
        home = Path(tempfile.mkdtemp(prefix=name + "-", dir=scratch))
        env = dict(os.environ)
        for var in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            env[var] = str(home / var.lower())
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        env.update(extra_env or {})
        self.stderr_path = home / "stderr.log"
        self._stderr = open(self.stderr_path, "wb")
        self.started_at = time.monotonic()
        self.proc = subprocess.Popen(
            argv, stdin=subprocess.PIPE if commands else subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=self._stderr, env=env, start_new_session=True)
        self.lines = queue.Queue()
        self.history = []
        self.first_frame_ms = None
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put((time.monotonic(), raw.decode("utf-8", "replace").rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def wait_line(self, accept, timeout):
        """(time, line) of the first new line that accept(line) likes."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BenchError("%s: timed out after %.0f s" % (self.name, timeout))
            try:
                stamp, line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise BenchError("%s ended (status %s); see %s" % (self.name, self.proc.wait(), self.stderr_path))
            self.history.append(line)
            if accept(line):
                return stamp, line

    def request(self, command, timeout=120):
        """Sends one command; returns its reply fields or raises."""
        word = command.split()[0]
        self.proc.stdin.write((command + "\n").encode())
        self.proc.stdin.flush()
        _, line = self.wait_line(lambda l: l.startswith(("OK " + word, "FAIL " + word)), timeout)
        reply = parse_reply(line)
        if not reply["ok"]:
            raise BenchError("%s %s: %s" % (self.name, command, reply["reason"]))
        return reply

    def pss_mb(self):
        return tree_pss_mb(self.proc.pid)[0]

    def idle_cpu_percent(self, seconds):
        """CPU time of the tree per wall second, in % of one core, while
        nothing is asked of it."""
        cpu0, t0 = tree_cpu_ticks(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = tree_cpu_ticks(self.proc.pid), time.monotonic()
        return 100.0 * cpu_seconds_between(cpu0, cpu1) / (t1 - t0)

    def stop(self):
        if self.proc.poll() is None and self.proc.stdin:
            try:
                self.proc.stdin.write(b"quit\n")
                self.proc.stdin.flush()
                self.proc.stdin.close()
                self.proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                pass
        # The engine's helper processes are in the same session.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                break
            time.sleep(0.5)
        self.proc.wait()
        self._stderr.close()


# --- the benchmarks -----------------------------------------------------------

class Results:
    """Samples per figure and side, and notes on what could not be run."""

    def __init__(self):
        self.figures = {}
        self.order = []
        self.failures = []
        self.checks = {}

    def add(self, figure, side, value, unit):
        if figure not in self.figures:
            self.figures[figure] = {"unit": unit, "ordalis": [], "baseline": []}
            self.order.append(figure)
        self.figures[figure][side].append(round(float(value), 3))

    def fail(self, figure, side, error):
        self.failures.append({"figure": figure, "side": side, "error": str(error)})
        print("  ! %s (%s): %s" % (figure, side, error), file=sys.stderr)

    def summary(self):
        rows = []
        for name in self.order:
            figure = self.figures[name]
            rows.append({"figure": name, "unit": figure["unit"],
                         "ordalis": describe(figure["ordalis"]),
                         "baseline": describe(figure["baseline"]),
                         "ratio_median": pair_ratio_median(figure["ordalis"], figure["baseline"])})
        return rows


def describe(samples):
    if not samples:
        return None
    return {"median": round(statistics.median(samples), 3), "min": min(samples), "max": max(samples),
            "samples": samples}


def pair_ratio_median(ours, theirs):
    """Median of ours[i] / theirs[i] over the pairs measured side by side;
    None when there is no pair with a non-zero baseline."""
    ratios = [a / b for a, b in zip(ours, theirs) if b != 0]
    return round(statistics.median(ratios), 3) if ratios else None


class Bench:
    def __init__(self, args, origin, scratch):
        self.args = args
        self.origin = origin
        self.scratch = scratch
        self.results = Results()
        build = Path(args.build_dir)
        self.binaries = {
            "app": build / "host" / "ordalis",
            "driver": build / "bench" / "driver" / "ordalis-bench-driver",
            "baseline": build / "bench" / "baseline" / "ordalis-bench-baseline",
        }
        self.env = {}
        if args.chromium_flags:
            self.env["QTWEBENGINE_CHROMIUM_FLAGS"] = args.chromium_flags

    def spawn(self, kind, origin=None, extra_env=None):
        origin = origin or self.origin
        argv = {
            "app": [str(self.binaries["app"]), "--service-origin", origin],
            "driver": [str(self.binaries["driver"]), "--origin", origin],
            "baseline": [str(self.binaries["baseline"]), "--origin", origin],
        }[kind]
        env = dict(self.env, **(extra_env or {}))
        if kind == "app":
            env["ORDALIS_REPORT_FIRST_FRAME"] = "1"
        return BenchProcess(kind, argv, self.scratch, env, commands=kind != "app")

    def start(self, kind, origin=None, extra_env=None):
        """Spawns and waits for start-up; returns (process, ms from spawn)."""
        process = self.spawn(kind, origin, extra_env)
        try:
            if kind == "app":
                ready = StartupDetector(origin or self.origin).feed
            else:
                word = "BASELINE" if kind == "baseline" else "DRIVER"
                ready = lambda l: l.startswith((word + " READY", word + " FAILED"))  # noqa: E731
            # The first frame comes on the way to start-up (app and baseline).
            while True:
                stamp, line = process.wait_line(lambda l: is_first_frame(l) or ready(l), 90)
                if not is_first_frame(line):
                    break
                if process.first_frame_ms is None:
                    process.first_frame_ms = (stamp - process.started_at) * 1000.0
            if kind != "app" and line.startswith(word + " FAILED"):
                raise BenchError("%s: %s" % (kind, line))
        except BenchError:
            process.stop()
            raise
        return process, (stamp - process.started_at) * 1000.0

    def measure(self, figure, side, unit, step):
        """Runs step() and records its value; a failure is noted, not fatal."""
        try:
            value = step()
        except BenchError as error:
            self.results.fail(figure, side, error)
            return None
        if value is not None:
            self.results.add(figure, side, value, unit)
        return value

    # Start-up and memory after start-up, the app's own executable.
    def startup_pair(self):
        for kind, side in (("app", "ordalis"), ("baseline", "baseline")):
            try:
                process, ms = self.start(kind)
            except BenchError as error:
                self.results.fail("startup", side, error)
                continue
            try:
                if process.first_frame_ms is not None:
                    self.results.add("first_frame", side, process.first_frame_ms, "ms")
                else:
                    self.results.fail("first_frame", side, BenchError("no first-frame line"))
                self.results.add("startup", side, ms, "ms")
                time.sleep(SETTLE_S)
                self.measure("pss_after_startup", side, "MB", process.pss_mb)
            finally:
                process.stop()

    # Idle, navigation, ten pages, bridge, idle with the dot: the app driven
    # in-process against the bare engine answering the same commands.
    def main_pair(self):
        for kind, side in (("driver", "ordalis"), ("baseline", "baseline")):
            try:
                process, _ = self.start(kind)
            except BenchError as error:
                self.results.fail("main run", side, error)
                continue
            try:
                self.main_run(process, side)
            finally:
                process.stop()

    def main_run(self, p, side):
        time.sleep(SETTLE_S)
        settled = self.measure("pss_settled_two_tabs", side, "MB", p.pss_mb)
        self.measure("idle_cpu", side, "% core", lambda: p.idle_cpu_percent(IDLE_S))

        for _ in range(self.args.navs):
            def nav():
                return p.request("nav " + NAV_PATH)
            reply = self.measure_reply("nav", side, nav)
            if reply:
                load, title = float(reply["load_ms"]), float(reply["title_ms"])
                delay = PUSH_LOAD_DELAY_MS if side == "ordalis" else 0.0
                self.results.add("nav_load", side, load, "ms")
                self.results.add("nav_load_minus_delay", side, load - delay, "ms")
                self.results.add("nav_title", side, title, "ms")
                self.results.add("nav_title_minus_delay", side, title - delay, "ms")

        opened = 0
        for path in TEN_PATHS:
            if not self.measure_reply("open 10 pages", side, lambda: p.request("open " + path)):
                break
            opened += 1
        if opened == len(TEN_PATHS):
            time.sleep(SETTLE_S)
            pss10 = self.measure("pss_10_pages", side, "MB", p.pss_mb)
            if pss10 is not None and settled is not None:
                self.results.add("pss_per_page", side, (pss10 - settled) / len(TEN_PATHS), "MB")
        self.measure_reply("close_all", side, lambda: p.request("close_all"))

        reply = self.measure_reply("bridge", side, lambda: p.request("burst %d" % BURST_COUNT, timeout=180))
        if reply:
            self.results.add("bridge_burst", side, float(reply["ms"]), "ms")
            self.results.add("bridge_received", side, float(reply["received"]), "msgs")
            lost = BURST_COUNT - int(reply["received"]) + int(reply["duplicates"])
            self.results.checks.setdefault("bridge_lost_or_duplicated_" + side, []).append(lost)

        if self.measure_reply("turnos", side, lambda: p.request("turnos")):
            time.sleep(BURST_AFTERMATH_S)
            self.measure("idle_cpu_with_dot", side, "% core", lambda: p.idle_cpu_percent(IDLE_S))

    def measure_reply(self, figure, side, request):
        try:
            return request()
        except BenchError as error:
            self.results.fail(figure, side, error)
            return None

    # Soak: many push/pop cycles; memory and objects before and after.
    def soak_pair(self):
        for kind, side in (("driver", "ordalis"), ("baseline", "baseline")):
            try:
                process, _ = self.start(kind)
            except BenchError as error:
                self.results.fail("soak", side, error)
                continue
            try:
                self.soak_run(process, side)
            finally:
                process.stop()

    def soak_run(self, p, side):
        # A few cycles first, so that what is created once (caches, compiled
        # components) is in the "before" figure.
        if not self.measure_reply("soak", side, lambda: p.request("soak 5 " + NAV_PATH)):
            return
        time.sleep(SETTLE_S)
        before = p.pss_mb()
        # The process itself: what the shell's side keeps, without the
        # engine's helper processes.
        main_before = process_uss_mb(p.proc.pid)
        counts_before = p.request("counts")
        cycles = self.args.soak_cycles
        reply = self.measure_reply("soak", side, lambda: p.request("soak %d %s" % (cycles, NAV_PATH),
                                                                  timeout=30 + cycles * 10))
        if not reply:
            return
        time.sleep(SETTLE_S)
        after = p.pss_mb()
        main_after = process_uss_mb(p.proc.pid)
        counts_after = p.request("counts")
        self.results.add("soak_pss_before", side, before, "MB")
        self.results.add("soak_pss_after", side, after, "MB")
        self.results.add("soak_pss_growth", side, after - before, "MB")
        self.results.add("soak_uss_growth_main_process", side, main_after - main_before, "MB")
        self.results.add("soak_ms_per_cycle", side, float(reply["ms"]) / cycles, "ms")
        self.results.add("soak_webviews_after", side, float(counts_after["webviews"]), "views")
        soak = {"cycles": cycles, "failures": int(reply["failures"]),
                "webviews_before": int(counts_before["webviews"]),
                "webviews_after": int(counts_after["webviews"])}
        if "ours" in counts_after:
            soak["objects_before"] = int(counts_before["ours"])
            soak["objects_after"] = int(counts_after["ours"])
            soak["objects_grown"] = class_growth(counts_before.get("classes", ""),
                                                 counts_after.get("classes", ""))
        if "first_error" in reply:
            soak["first_error"] = reply["first_error"]
        self.results.checks["soak_" + side] = soak


    # A working day: many pages, tab switches, pushes, network drops and a
    # minimised window, interleaved; the main process's handles, threads,
    # views and memory after the first tenth and at the end.
    def day_pair(self, forwarder, session):
        for kind, side in (("driver", "ordalis"), ("baseline", "baseline")):
            try:
                process, _ = self.start(kind, origin=forwarder.origin,
                                        extra_env=dict(session.env, ORDALIS_BENCH_PUSH="1"))
            except BenchError as error:
                self.results.fail("day", side, error)
                continue
            try:
                self.day_run(process, side, forwarder, session)
            except BenchError as error:
                self.results.fail("day", side, error)
            finally:
                if forwarder.listener is None:
                    forwarder.up()
                process.stop()

    def day_run(self, p, side, forwarder, session):
        app = side == "ordalis"
        slices = self.args.day_slices
        tally = {"cycles": 0, "cycle_failures": 0, "switches": 0, "pushes": 0, "push_failures": 0,
                 "drops": 0, "minimised": 0, "other_failures": 0}
        shown_before = session.notifications_shown() if app else None
        if app:
            p.request("subscribe", timeout=120)

        def cycles(count):
            command = ("day_cycles %d %s" if app else "soak %d %s") % (count, NAV_PATH)
            reply = p.request(command, timeout=60 + count * 10)
            tally["cycles"] += count
            tally["cycle_failures"] += int(reply["failures"])
            if "first_error" in reply and "first_error" not in tally:
                tally["first_error"] = reply["first_error"]

        def network_drop():
            forwarder.down()
            try:
                p.request("drop", timeout=60)
            finally:
                forwarder.up()
            p.request("recover", timeout=60)
            tally["drops"] += 1

        def each(command, key, count):
            reply = p.request("%s %d" % (command, count), timeout=60 + count * 10)
            tally[key] += count
            tally["push_failures" if key == "pushes" else "other_failures"] += int(reply["failures"])

        samples = {"start": self.day_sample(p)}
        for i in range(slices):
            cycles(25)
            if app:
                each("tabs", "switches", 20)
                each("pushes", "pushes", 10)
                network_drop()
                each("minimize", "minimised", 3)
            cycles(25)
            if app:
                network_drop()
            if i == 0:
                samples["after_first_tenth"] = self.day_sample(p)
            print("  %s: slice %d/%d" % (side, i + 1, slices), flush=True)
        samples["end"] = self.day_sample(p)

        mark, end = samples["after_first_tenth"], samples["end"]
        self.results.add("day_uss_growth_main_process", side, end["uss_mb"] - mark["uss_mb"], "MB")
        handles, store = day_handle_growth(mark, end)
        self.results.add("day_fd_growth", side, handles, "fds")
        self.results.add("day_engine_store_fd_growth", side, store, "fds")
        self.results.add("day_thread_growth", side, end["threads"] - mark["threads"], "threads")
        self.results.add("day_webview_growth", side, end["webviews"] - mark["webviews"], "views")
        self.results.add("day_uss_main_process_end", side, end["uss_mb"], "MB")
        day = dict(tally, samples=samples)
        if app and shown_before is not None:
            day["notifications_shown"] = session.notifications_shown() - shown_before
        self.results.checks["day_" + side] = day

    def day_sample(self, p):
        """The main process after a settle: its own memory, open file
        handles, threads and live web views. Handles and threads are the
        fewest of a few reads: the engine opens and closes some of its own
        for a moment (a connection, a renderer's channel), and what leaks
        stays."""
        time.sleep(SETTLE_S)
        pid = p.proc.pid
        reads = []
        for i in range(DAY_SAMPLE_READS):
            if i:
                time.sleep(DAY_SAMPLE_GAP_S)
            reads.append(dict(process_handles(pid), threads=process_thread_count(pid)))
        fewest = min(reads, key=lambda read: read["fds"])
        return dict(fewest, uss_mb=round(process_uss_mb(pid), 3),
                    threads=min(read["threads"] for read in reads),
                    webviews=int(p.request("counts")["webviews"]))


def class_growth(before, after):
    """{class: growth} for the classes whose live count grew, from two
    "Name:count,Name:count" lists."""
    def parse(text):
        counts = {}
        for item in filter(None, text.split(",")):
            name, _, count = item.rpartition(":")
            counts[name] = int(count)
        return counts
    old, new = parse(before), parse(after)
    return {name: new[name] - old.get(name, 0) for name in sorted(new) if new[name] > old.get(name, 0)}


# --- the demo service ----------------------------------------------------------

def start_service(build_dir, scratch):
    binary = Path(build_dir) / "service" / "ordalis-demo-service"
    log = open(Path(scratch) / "service.log", "wb")
    proc = subprocess.Popen([str(binary), "--port", "0"], stdout=subprocess.PIPE, stderr=log,
                            start_new_session=True)
    prefix = "ordalis-demo-service listening on "
    line = proc.stdout.readline().decode().strip()
    if not line.startswith(prefix):
        proc.kill()
        raise BenchError("the demo service did not start: %r" % line)
    return proc, line[len(prefix):]


class Forwarder:
    """The network between a process and the demo service: a TCP forwarder
    on 127.0.0.1 that can be taken down (connections refused, open ones cut)
    and brought back on the same port, as a dropped and restored network
    looks to the app."""

    def __init__(self, target_port):
        import socket
        self._socket = socket
        self.target_port = target_port
        self.port = None
        self.listener = None
        self.open = set()
        self.lock = threading.Lock()
        self.up()

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.port

    def up(self):
        listener = self._socket.socket()
        listener.setsockopt(self._socket.SOL_SOCKET, self._socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port or 0))
        listener.listen(64)
        self.port = listener.getsockname()[1]
        self.listener = listener
        threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def down(self):
        listener, self.listener = self.listener, None
        if listener:
            # Closing alone would not wake the thread waiting in accept().
            try:
                listener.shutdown(self._socket.SHUT_RDWR)
            except OSError:
                pass
            listener.close()
        with self.lock:
            cut, self.open = self.open, set()
        for connection in cut:
            try:
                connection.shutdown(self._socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()

    def _accept(self, listener):
        while True:
            try:
                client, _ = listener.accept()
            except OSError:
                return  # taken down
            try:
                server = self._socket.create_connection(("127.0.0.1", self.target_port))
            except OSError:
                client.close()
                continue
            with self.lock:
                self.open.update((client, server))
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    def _pump(self, source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(self._socket.SHUT_RDWR)
            except OSError:
                pass
        with self.lock:
            self.open.discard(source)
            self.open.discard(sink)
        source.close()


class DaySession:
    """A user's desktop session for the working day: its own session bus,
    a window manager and a notification server where installed, and the
    development push distributor."""

    def __init__(self, build_dir, scratch):
        self.processes = []
        self.env = {}
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, start_new_session=True)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        env = dict(os.environ, **self.env)
        if shutil.which("openbox"):
            self.processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL, start_new_session=True))
        self.dunst = shutil.which("dunst") is not None
        if self.dunst:
            config = Path(scratch) / "dunstrc"
            config.write_text("[global]\nhistory_length = 0\n")
            self.processes.append(subprocess.Popen(["dunst", "-config", str(config)], env=env,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                                   start_new_session=True))
        distributor = subprocess.Popen(
            [str(Path(build_dir) / "tools" / "dev_distributor" / "ordalis-dev-distributor")], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(distributor)
        if b"endpoints at" not in distributor.stdout.readline():
            self.stop()
            raise BenchError("the development distributor did not start")
        time.sleep(1.0)  # the window manager and notification server take their names

    def notifications_shown(self):
        """How many notifications the server showed (on screen, waiting and
        in its history); None without one."""
        if not self.dunst:
            return None
        env = dict(os.environ, **self.env)
        total = 0
        for kind in ("displayed", "waiting", "history"):
            out = subprocess.run(["dunstctl", "count", kind], env=env, capture_output=True, text=True)
            if out.returncode != 0:
                return None
            total += int(out.stdout.strip() or 0)
        return total

    def stop(self):
        for proc in reversed(self.processes):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            proc.wait()


# --- output ----------------------------------------------------------------

def fmt(stat):
    if not stat:
        return "n/a"
    return "%.1f (%.1f-%.1f)" % (stat["median"], stat["min"], stat["max"])


def table(rows):
    header = ("figure", "unit", "ordalis median (min-max)", "baseline median (min-max)", "ratio")
    body = [(r["figure"], r["unit"], fmt(r["ordalis"]), fmt(r["baseline"]),
             "n/a" if r["ratio_median"] is None else "%.2f" % r["ratio_median"]) for r in rows]
    widths = [max(len(str(line[i])) for line in [header] + body) for i in range(len(header))]
    lines = ["  ".join(str(cell).ljust(w) for cell, w in zip(line, widths)).rstrip()
             for line in [header, tuple("-" * w for w in widths)] + body]
    return "\n".join(lines)


def machine():
    try:
        load = os.getloadavg()
    except OSError:
        load = None
    return {"cpus": os.cpu_count(), "kernel": platform.release(), "python": platform.python_version(),
            "load_average_at_start": load}


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("ORDALIS_BUILD_DIR", str(ROOT / "build")))
    parser.add_argument("--repeat", type=int, default=3, help="pairs per figure (default 3)")
    parser.add_argument("--navs", type=int, default=3, help="navigations per main run (default 3)")
    parser.add_argument("--soak-cycles", type=int, default=200)
    parser.add_argument("--day-slices", type=int, default=10,
                        help="tenths of the working day (default 10: 500 pushed pages, 200 tab switches, "
                        "100 pushes, 20 network drops, 30 minimisations)")
    parser.add_argument("--only", choices=guard.GROUPS, action="append",
                        help="run only these groups (may be repeated); the working day (day) runs only "
                        "when asked for")
    parser.add_argument("--chromium-flags", default="",
                        help="engine flags for every process, e.g. --process-per-site")
    parser.add_argument("--output", default=str(BENCH_DIR / "results" / "latest.json"))
    parser.add_argument("--keep-scratch", action="store_true",
                        help="keep the processes' folders and logs (kept anyway when a figure failed)")
    parser.add_argument("--results", help="use this run's JSON instead of running (with --check, --readme, "
                        "--write-thresholds)")
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when a ratio is worse than bench/thresholds.json by more than its noise")
    parser.add_argument("--readme", action="store_true",
                        help="rewrite the README's performance table from the run")
    parser.add_argument("--write-thresholds", action="store_true",
                        help="make the run's ratios and noise the committed thresholds")
    return parser.parse_args(argv)


def guard_steps(args, report):
    """What --check, --readme and --write-thresholds do with a run."""
    if args.write_thresholds:
        THRESHOLDS.write_text(json.dumps(guard.thresholds_from(report), indent=2) + "\n")
        print("written %s" % THRESHOLDS)
    if args.readme:
        readme = ROOT / "README.md"
        text = readme.read_text()
        table = guard.markdown_table(report, guard.current_table(text))
        readme.write_text(guard.replace_table(text, table))
        print("table rewritten in %s" % readme)
    if args.check:
        problems = guard.check(report, json.loads(THRESHOLDS.read_text()))
        for problem in problems:
            print("WORSE: %s" % problem)
        print("check: %s" % ("failed" if problems else "every figure within its threshold"))
        return 1 if problems else 0
    return 0


def main(argv=None):
    args = parse_args(argv)
    if args.results:
        return guard_steps(args, json.loads(Path(args.results).read_text()))
    groups = args.only or ["startup", "main", "soak"]
    began = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="ordalis-bench-")
    service, origin = start_service(args.build_dir, scratch)
    print("demo service at %s; scratch %s" % (origin, scratch))
    bench = Bench(args, origin, scratch)
    try:
        # A first start of each binary warms the file cache; not counted.
        if "startup" in groups:
            for kind in ("app", "baseline"):
                try:
                    bench.start(kind)[0].stop()
                except BenchError as error:
                    print("  ! warm-up %s: %s" % (kind, error), file=sys.stderr)
        for i in range(args.repeat):
            if "startup" in groups:
                print("start-up pair %d/%d" % (i + 1, args.repeat), flush=True)
                bench.startup_pair()
            if "main" in groups:
                print("main pair %d/%d" % (i + 1, args.repeat), flush=True)
                bench.main_pair()
        if "soak" in groups:
            print("soak pair (%d cycles)" % args.soak_cycles, flush=True)
            bench.soak_pair()
        if "day" in groups:
            print("working day (%d slices)" % args.day_slices, flush=True)
            forwarder = Forwarder(int(origin.rsplit(":", 1)[1]))
            session = DaySession(args.build_dir, scratch)
            try:
                bench.day_pair(forwarder, session)
            finally:
                session.stop()
                forwarder.down()
    finally:
        service.terminate()
        service.wait()
    if not bench.results.failures and not args.keep_scratch:
        shutil.rmtree(scratch, ignore_errors=True)

    rows = bench.results.summary()
    print()
    print(table(rows))
    for name, value in bench.results.checks.items():
        print("%s: %s" % (name, json.dumps(value)))
    for failure in bench.results.failures:
        print("not measured: %(figure)s (%(side)s): %(error)s" % failure)
    elapsed = time.monotonic() - began
    print("\ntotal %.0f s" % elapsed)

    output = Path(args.output)
    output.parent.mkdir(parents=True, exist_ok=True)
    report = {
        "date": time.strftime("%Y-%m-%dT%H:%M:%S%z"),
        "machine": machine(),
        "settings": {"repeat": args.repeat, "navs": args.navs, "soak_cycles": args.soak_cycles,
                     "day_slices": args.day_slices,
                     "groups": groups, "chromium_flags": args.chromium_flags,
                     "push_load_delay_ms": PUSH_LOAD_DELAY_MS, "idle_s": IDLE_S, "settle_s": SETTLE_S,
                     "burst_aftermath_s": BURST_AFTERMATH_S,
                     "burst_count": BURST_COUNT},
        "figures": rows,
        "checks": bench.results.checks,
        "not_measured": bench.results.failures,
        "total_s": round(elapsed, 1),
    }
    output.write_text(json.dumps(report, indent=2, ensure_ascii=False) + "\n")
    print("written %s" % output)
    return guard_steps(args, report)


if __name__ == "__main__":
    sys.exit(main())
