"""run.py's own logic: reading /proc, the app's start-up lines, the bench
processes' answers and the summary figures."""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import run  # noqa: E402


def stat_line(pid, comm, ppid, utime, stime):
    # proc(5): pid (comm) state ppid pgrp session tty tpgid flags minflt
    # cminflt majflt cmajflt utime stime ...
    return "%d (%s) S %d 1 1 0 -1 4194304 10 0 0 0 %d %d 0 0 20 0 1 0 100 0 0\n" % (
        pid, comm, ppid, utime, stime)


class ProcTest(unittest.TestCase):
    def test_stat_fields_are_counted_after_the_last_parenthesis(self):
        cases = [
            ("QtWebEngineProcess", (41, 40, 12 + 3)),
            ("Web (Content) ) x", (41, 40, 12 + 3)),
            ("a b c", (41, 40, 12 + 3)),
        ]
        for comm, expected in cases:
            with self.subTest(comm=comm):
                self.assertEqual(run.parse_stat(stat_line(41, comm, 40, 12, 3)), expected)

    def test_pss_line_is_read_in_kb(self):
        text = "00400000-7ffd [rollup]\nRss:  20480 kB\nPss:   12345 kB\nPss_Anon: 100 kB\n"
        self.assertEqual(run.parse_pss_kb(text), 12345)
        with self.assertRaises(ValueError):
            run.parse_pss_kb("Rss: 1 kB\n")

    def test_private_lines_sum_to_the_uss(self):
        text = ("Rss: 900 kB\nPss: 500 kB\nShared_Clean: 300 kB\n"
                "Private_Clean: 40 kB\nPrivate_Dirty: 160 kB\n")
        self.assertEqual(run.parse_private_kb(text), 200)
        with self.assertRaises(ValueError):
            run.parse_private_kb("Pss: 500 kB\nPrivate_Dirty: 160 kB\n")

    def test_tree_takes_every_descendant_and_nothing_else(self):
        stats = {
            10: (1, 0),    # the app
            11: (10, 0),   # zygote
            12: (11, 0),   # renderer under the zygote
            13: (10, 0),   # gpu process
            20: (1, 0),    # someone else's
            21: (20, 0),
        }
        self.assertEqual(sorted(run.tree_pids(10, stats)), [10, 11, 12, 13])
        self.assertEqual(run.tree_pids(99, stats), [])

    def test_open_handles_by_kind_and_the_files_by_path(self):
        with tempfile.TemporaryDirectory() as proc:
            fd = os.path.join(proc, "7", "fd")
            os.makedirs(fd)
            targets = ["socket:[1]", "pipe:[2]", "anon_inode:[eventfd]", "/home/u/Cookies",
                       "/home/u/Cookies", "/home/u/History-journal"]
            for number, target in enumerate(targets):
                os.symlink(target, os.path.join(fd, str(number)))
            handles = run.process_handles(7, proc)
            self.assertEqual(handles["fds"], 6)
            self.assertEqual(handles["fd_kinds"], {"socket": 1, "pipe": 1, "anon": 1, "file": 3})
            self.assertEqual(handles["files"], {"/home/u/Cookies": 2, "/home/u/History-journal": 1})
        with self.assertRaises(run.BenchError):
            run.process_handles(8, proc)

    def test_the_engines_own_databases_are_counted_apart(self):
        store = "/data/Ordalis/ordalis/QtWebEngine/ordalis/"
        mark = {"fds": 10, "files": {store + "Cookies": 1, store + "Session Storage/000003.log": 1}}
        cases = [
            ("the same", {"fds": 10, "files": mark["files"]}, (0, 0)),
            ("session storage compacted into two tables",
             {"fds": 12, "files": {store + "Cookies": 1, store + "Session Storage/000005.ldb": 1,
                                   store + "Session Storage/000006.log": 1, store + "Session Storage/000007.ldb": 1}},
             (0, 2)),
            ("a file of the app's own left open",
             {"fds": 11, "files": dict(mark["files"], **{"/tmp/ordalis-1/turnos.csv": 1})}, (1, 0)),
            ("a socket more", {"fds": 11, "files": mark["files"]}, (1, 0)),
        ]
        for label, end, growth in cases:
            with self.subTest(label):
                self.assertEqual(run.day_handle_growth(mark, end), growth)

    def test_tree_pss_sums_the_tree_and_skips_processes_gone_meanwhile(self):
        with tempfile.TemporaryDirectory() as proc:
            def process(pid, ppid, pss_kb):
                os.mkdir(os.path.join(proc, str(pid)))
                Path(proc, str(pid), "stat").write_text(stat_line(pid, "p", ppid, 1, 1))
                if pss_kb is not None:
                    Path(proc, str(pid), "smaps_rollup").write_text("Pss: %d kB\n" % pss_kb)
            process(10, 1, 1024)
            process(11, 10, 2048)
            process(12, 11, None)  # exited between the listing and the read
            process(20, 1, 4096)
            os.mkdir(os.path.join(proc, "self"))
            mb, counted = run.tree_pss_mb(10, proc)
            self.assertEqual((mb, counted), (3.0, 2))
            with self.assertRaises(run.BenchError):
                run.tree_pss_mb(30, proc)


    def test_cpu_between_samples_counts_new_processes_and_never_goes_down(self):
        hz = os.sysconf("SC_CLK_TCK")
        before = {10: 5 * hz, 11: 2 * hz, 12: 40 * hz}
        # 12 ended (its 40 s are gone from the tree); 13 started meanwhile.
        after = {10: 6 * hz, 11: 2 * hz, 13: 1 * hz}
        self.assertEqual(run.cpu_seconds_between(before, after), 2.0)
        self.assertEqual(run.cpu_seconds_between(after, after), 0.0)


class LinesTest(unittest.TestCase):
    ORIGIN = "http://127.0.0.1:4000"

    def feed(self, lines, origin=ORIGIN):
        detector = run.StartupDetector(origin)
        return [i for i, line in enumerate(lines) if detector.feed(line)]

    def test_start_up_ends_at_the_locale_line_after_the_first_page(self):
        lines = [
            '[MT TAB BUILD] currentUrl=""',
            "[MT TAB] locale detectado: es",  # before the page: not yet
            '[MT TAB BUILD] currentUrl="http://127.0.0.1:4000/perfil/"',
            "[MT TAB] locale detectado: es",  # another page: not yet
            '[MT TAB BUILD] currentUrl="http://127.0.0.1:4000/"',
            "[2025] [MT] WEBVIEW WARMUP: ok",
            "[MT TAB] locale detectado: es",
        ]
        self.assertEqual(self.feed(lines)[:1], [6])
        self.assertEqual(self.feed(lines, self.ORIGIN + "/")[:1], [6])

    def test_another_origin_never_counts(self):
        lines = ['[MT TAB BUILD] currentUrl="http://127.0.0.1:4001/"', "[MT TAB] locale detectado: en"]
        self.assertEqual(self.feed(lines), [])

    def test_replies(self):
        self.assertEqual(run.parse_reply("OK nav load_ms=812.50 title=Barbería_Sur pop=button"),
                         {"ok": True, "command": "nav", "load_ms": "812.50", "title": "Barbería_Sur",
                          "pop": "button"})
        self.assertEqual(run.parse_reply("FAIL open no page was pushed"),
                         {"ok": False, "command": "open", "reason": "no page was pushed"})
        for line in ("DRIVER READY 812", "OK", "", "[MT] JS: OK nav"):
            with self.subTest(line=line), self.assertRaises(ValueError):
                run.parse_reply(line)


class SummaryTest(unittest.TestCase):
    def test_ratio_is_the_median_of_the_pairs(self):
        self.assertEqual(run.pair_ratio_median([200, 300, 1000], [100, 100, 100]), 3.0)
        # Unpaired samples and zero baselines are left out.
        self.assertEqual(run.pair_ratio_median([4, 9, 7], [2, 0]), 2.0)
        self.assertIsNone(run.pair_ratio_median([1.0], [0.0]))
        self.assertIsNone(run.pair_ratio_median([], [1.0]))

    def test_describe(self):
        self.assertIsNone(run.describe([]))
        self.assertEqual(run.describe([3.0, 1.0, 2.0]),
                         {"median": 2.0, "min": 1.0, "max": 3.0, "samples": [3.0, 1.0, 2.0]})

    def test_only_grown_classes_are_reported(self):
        before = "ordalis::WebViewAdapter:2,PushedPageView:0,TabsView:1"
        after = "ordalis::WebViewAdapter:3,PushedPageView:0,TabsView:1,ordalis::MtWebViewPush:1"
        self.assertEqual(run.class_growth(before, after),
                         {"ordalis::MtWebViewPush": 1, "ordalis::WebViewAdapter": 1})
        self.assertEqual(run.class_growth("", ""), {})


if __name__ == "__main__":
    unittest.main()
