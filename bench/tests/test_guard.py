"""The regression guard: noise, thresholds, the check and the README table."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import guard  # noqa: E402


def figure(name, ours, theirs):
    ratios = sorted(a / b for a, b in zip(ours, theirs))
    return {"figure": name, "unit": "ms",
            "ordalis": {"median": sorted(ours)[len(ours) // 2], "samples": ours},
            "baseline": {"median": sorted(theirs)[len(theirs) // 2], "samples": theirs},
            "ratio_median": ratios[len(ratios) // 2]}


class GuardTest(unittest.TestCase):
    def test_noise_is_the_spread_of_the_pair_ratios(self):
        f = figure("startup", [110, 130, 120], [100, 100, 100])
        self.assertAlmostEqual(guard.noise(f), (1.3 - 1.1) / 1.2)
        self.assertEqual(guard.noise(figure("startup", [110], [100])), 0.0)

    def test_a_ratio_fails_only_beyond_threshold_and_noise(self):
        thresholds = {"figures": {"startup": {"ratio": 1.2, "noise": 0.1}}}
        cases = [
            ("within the threshold", [115], True),
            ("within the noise", [131], True),
            ("beyond the noise", [133], False),
        ]
        for label, ours, passes in cases:
            with self.subTest(label):
                report = {"figures": [figure("startup", ours, [100])]}
                self.assertEqual(guard.check(report, thresholds) == [], passes)

    def test_idle_cpu_is_guarded_by_its_own_value(self):
        # The bare engine's idle is near zero: its ratio would swing with
        # every tick of its CPU time, the app's own value does not.
        run = {"figures": [figure("idle_cpu_with_dot", [2.0, 1.9, 2.1], [0.1, 0.1, 0.1])]}
        thresholds = guard.thresholds_from(run)
        self.assertEqual(thresholds["figures"]["idle_cpu_with_dot"], {"value": 2.0, "noise": 0.1})
        cases = [
            ("the bare engine idler still", [2.0], [0.05], True),
            ("within the noise", [2.2], [0.1], True),
            ("the dot costing more", [2.3], [0.1], False),
        ]
        for label, ours, theirs, passes in cases:
            with self.subTest(label):
                report = {"figures": [figure("idle_cpu_with_dot", ours, theirs)]}
                self.assertEqual(guard.check(report, thresholds) == [], passes)

    def test_a_figure_not_measured_or_lost_messages_fail(self):
        thresholds = {"figures": {"startup": {"ratio": 1.2, "noise": 0.1}}}
        self.assertEqual(guard.check({"figures": []}, thresholds), ["startup: not measured"])
        report = {"figures": [figure("startup", [100], [100])],
                  "checks": {"bridge_lost_or_duplicated_ordalis": [0, 3, 0]}}
        self.assertEqual(len(guard.check(report, thresholds)), 1)

    def test_thresholds_of_a_run_pass_that_run(self):
        report = {"figures": [figure("startup", [130, 127, 134], [100, 100, 100]),
                              figure("idle_cpu", [0.5, 0.2, 0.3], [0.1, 0.1, 0.2])]}
        self.assertEqual(guard.check(report, guard.thresholds_from(report)), [])

    def test_the_readme_block_is_replaced_and_nothing_else(self):
        report = {"settings": {"soak_cycles": 200},
                  "figures": [figure("startup", [1168.0], [872.0]),
                              figure("soak_uss_growth_main_process", [1.6], [1.9]),
                              figure("idle_cpu_with_dot", [2.0], [0.1])]}
        table = guard.markdown_table(report)
        self.assertIn("| start-up to the Explore page and the tab bar | 1168 ms | 872 ms | 1.34 |", table)
        self.assertIn("| idle CPU with the pulsing dot | 2.0 % | 0.1 % | – |", table)
        self.assertIn("| 200 push/pop cycles", table)
        text = "before\n%s\nold\n%s\nafter\n" % (guard.TABLE_START, guard.TABLE_END)
        replaced = guard.replace_table(text, table)
        self.assertTrue(replaced.startswith("before\n") and replaced.endswith("after\n"))
        self.assertNotIn("old", replaced)
        with self.assertRaises(ValueError):
            guard.replace_table("no markers", table)


def working_day(growth=None, checks=None):
    """A run of the working day alone whose app grew by growth after its
    first tenth (nothing, unless given)."""
    values = dict({"day_fd_growth": 0, "day_thread_growth": 0, "day_webview_growth": 0,
                   "day_uss_growth_main_process": 1.5}, **(growth or {}))
    day = {"cycles": 500, "cycle_failures": 0, "pushes": 100, "push_failures": 0, "other_failures": 0,
           "notifications_shown": 100}
    day.update(checks or {})
    return {"settings": {"groups": ["day"]},
            "figures": [figure(name, [value], [1.0]) for name, value in values.items()],
            "checks": {"day_ordalis": day}}


class WorkingDayGuardTest(unittest.TestCase):
    THRESHOLDS = {"figures": {"startup": {"ratio": 1.2, "noise": 0.1}}}

    def test_a_day_without_growth_passes_and_other_groups_are_not_asked_for(self):
        self.assertEqual(guard.check(working_day(), self.THRESHOLDS), [])

    def test_a_made_up_leak_fails(self):
        cases = [
            ("a file handle a day", {"day_fd_growth": 1}),
            ("a thread", {"day_thread_growth": 2}),
            ("a web view left behind", {"day_webview_growth": 1}),
            ("memory beyond 5 MB", {"day_uss_growth_main_process": 5.2}),
        ]
        for label, growth in cases:
            with self.subTest(label):
                problems = guard.check(working_day(growth), self.THRESHOLDS)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(next(iter(growth)), problems[0])
        # Memory that went down, or a little up, is no leak.
        for uss in (-3.0, 4.9):
            with self.subTest(uss=uss):
                self.assertEqual(guard.check(working_day({"day_uss_growth_main_process": uss}),
                                             self.THRESHOLDS), [])

    def test_the_engines_own_databases_are_shown_not_guarded(self):
        day = working_day({"day_engine_store_fd_growth": 2})
        self.assertEqual(guard.check(day, self.THRESHOLDS), [])
        self.assertNotIn("day_engine_store_fd_growth", guard.thresholds_from(day)["figures"])

    def test_failed_steps_and_missing_notifications_fail(self):
        cases = [
            ("cycles that failed", {"cycle_failures": 2}),
            ("pushes the service could not send", {"push_failures": 1}),
            ("fewer notifications than pushes", {"notifications_shown": 97}),
        ]
        for label, checks in cases:
            with self.subTest(label):
                self.assertEqual(len(guard.check(working_day(checks=checks), self.THRESHOLDS)), 1)

    def test_a_day_not_measured_fails(self):
        report = {"settings": {"groups": ["day"]}, "figures": [], "checks": {}}
        self.assertEqual(len(guard.check(report, self.THRESHOLDS)), len(guard.DAY_GOALS))

    def test_a_run_of_one_group_keeps_the_others_rows(self):
        previous = guard.markdown_table({"figures": [figure("startup", [1000.0], [900.0])]})
        table = guard.markdown_table(working_day(), previous)
        self.assertIn("| start-up to the Explore page and the tab bar | 1000 ms | 900 ms | 1.11 |", table)
        self.assertIn("working day, after its first tenth: threads added | +0 | +1 | – |", table)

    def test_goals_are_not_written_as_thresholds(self):
        self.assertEqual(guard.thresholds_from(working_day())["figures"], {})


if __name__ == "__main__":
    unittest.main()
