"""The benchmark as a regression guard: committed thresholds for the
ratios, a check of a run against them, and the README's table written from
a run's JSON."""

import json
import re

# Figures the guard watches and the README shows, in the README's order,
# with how the README names them and shows their values.
FIGURES = [
    ("first_frame", "first frame on screen (the launch overlay)", "%.0f ms"),
    ("startup", "start-up to the Explore page and the tab bar", "%.0f ms"),
    ("pss_after_startup", "memory after start-up (PSS, whole process tree)", "%.0f MB"),
    ("pss_10_pages", "memory with 10 pushed pages", "%.0f MB"),
    ("pss_per_page", "memory per pushed page", "%.1f MB"),
    ("nav_load_minus_delay", "link to pushed page loaded, minus the fixed 500 ms delay", "%.0f ms"),
    ("nav_title_minus_delay", "link to title shown, minus the fixed 500 ms delay", "%.0f ms"),
    ("bridge_burst", "10,000 bridge messages in a burst (none lost)", "%.0f ms"),
    ("idle_cpu", "idle CPU", "%.1f %%"),
    ("idle_cpu_with_dot", "idle CPU with the pulsing dot", "%.1f %%"),
    ("soak_uss_growth_main_process", "push/pop cycles: main process memory growth (USS)", "%.1f MB"),
    ("day_uss_growth_main_process", "working day, after its first tenth: main process memory growth (USS)",
     "%.1f MB"),
    ("day_fd_growth", "working day, after its first tenth: open file handles added", "%+.0f"),
    ("day_engine_store_fd_growth",
     "working day, after its first tenth: handles on the engine's own profile databases added", "%+.0f"),
    ("day_thread_growth", "working day, after its first tenth: threads added", "%+.0f"),
    ("day_webview_growth", "working day, after its first tenth: web views added", "%+.0f"),
]

# The groups of figures run.py runs ("day" only when asked for), and the
# group of each guarded figure: a run checks only the groups it ran.
GROUPS = ("startup", "main", "soak", "day")


def group_of(name):
    if name in ("first_frame", "startup", "pss_after_startup"):
        return "startup"
    for prefix in ("soak", "day"):
        if name.startswith(prefix + "_"):
            return prefix
    return "main"


# The working day's goals, on the app's own value: after the first tenth of
# the day nothing may grow but a little memory.
DAY_GOALS = {
    "day_fd_growth": 0,
    "day_thread_growth": 0,
    "day_webview_growth": 0,
    "day_uss_growth_main_process": 5.0,
}

# Guarded by the app's own value, not the ratio: the bare engine's idle CPU
# is a few tenths of a per cent, so a ratio to it would be mostly noise.
ABSOLUTE = {"idle_cpu", "idle_cpu_with_dot"}
# Shown, not guarded: the handles the engine keeps on its own profile's
# databases (the bare engine's grow alike).
SHOWN_ONLY = {"day_engine_store_fd_growth"}
# Held to fixed goals (DAY_GOALS) or only shown, never to a reference run:
# growths near zero have no ratio.
GOALS_ONLY = set(DAY_GOALS) | SHOWN_ONLY

# The least margin a threshold gets: pairs of one run agree more closely
# than two runs a while apart (memory moves by a few per cent between runs).
MIN_NOISE = 0.05

TABLE_START = "<!-- bench-table:start -->"
TABLE_END = "<!-- bench-table:end -->"


def pair_ratios(figure):
    """The app/baseline ratio of each pair measured side by side."""
    ours = figure.get("ordalis", {}).get("samples", [])
    theirs = figure.get("baseline", {}).get("samples", [])
    return [a / b for a, b in zip(ours, theirs) if b]


def spread(values, median):
    """How far values spread around their median, relative to it."""
    if len(values) < 2 or not median:
        return 0.0
    return (max(values) - min(values)) / median


def noise(figure):
    """How far this run's pairs spread around their median ratio, relative
    to it: what a ratio may move from one run to the next."""
    return spread(pair_ratios(figure), figure.get("ratio_median"))


def guarded_value(name, figure):
    """(what is compared, its name, its noise) for a figure of a run."""
    if name in ABSOLUTE:
        ours = figure.get("ordalis", {})
        return ours.get("median"), "value", spread(ours.get("samples", []), ours.get("median"))
    return figure.get("ratio_median"), "ratio", noise(figure)


def thresholds_from(report):
    """Thresholds for the guarded figures of a run: its median ratio, and
    its noise (at least MIN_NOISE) as the margin."""
    by_name = {figure["figure"]: figure for figure in report["figures"]}
    result = {}
    for name, _, _ in FIGURES:
        figure = by_name.get(name)
        if not figure or name in GOALS_ONLY:
            continue
        value, kind, spread_of_run = guarded_value(name, figure)
        # A value at or below zero (a baseline that shrank) guards nothing.
        if value is not None and value > 0:
            result[name] = {kind: round(value, 3), "noise": round(max(spread_of_run, MIN_NOISE), 3)}
    return {"date": report.get("date"), "figures": result}


def check(report, thresholds):
    """What got worse: one line per figure whose ratio (or value) is above
    its threshold by more than the threshold's noise, or that was not
    measured."""
    by_name = {figure["figure"]: figure for figure in report["figures"]}
    ran = report.get("settings", {}).get("groups")
    problems = []
    for name, limit in thresholds["figures"].items():
        if ran is not None and group_of(name) not in ran:
            continue
        figure = by_name.get(name)
        measured, kind, _ = guarded_value(name, figure) if figure else (None, None, None)
        if measured is None or kind not in limit:
            problems.append("%s: not measured" % name)
            continue
        allowed = limit[kind] * (1 + limit["noise"])
        if measured > allowed:
            problems.append("%s: %s %.2f, threshold %.2f + %.0f %% noise = %.2f"
                            % (name, kind, measured, limit[kind], limit["noise"] * 100, allowed))
    if ran is not None and "day" in ran:
        for name, most in DAY_GOALS.items():
            figure = by_name.get(name)
            if not figure or not figure.get("ordalis"):
                problems.append("%s: not measured" % name)
            elif figure["ordalis"]["median"] > most:
                problems.append("%s: %g, at most %g after the first tenth of the day"
                                % (name, figure["ordalis"]["median"], most))
        day = report.get("checks", {}).get("day_ordalis", {})
        failed = {key: day[key] for key in ("cycle_failures", "push_failures", "other_failures") if day.get(key)}
        if failed:
            problems.append("working day steps failed: %s" % json.dumps(failed))
        shown = day.get("notifications_shown")
        if shown is not None and shown != day.get("pushes"):
            problems.append("working day: %s pushes sent, %s notifications shown" % (day.get("pushes"), shown))
    lost = report.get("checks", {}).get("bridge_lost_or_duplicated_ordalis", [])
    if any(lost):
        problems.append("bridge messages lost or duplicated: %s" % json.dumps(lost))
    return problems


def markdown_table(report, previous=""):
    """The README's table of the guarded figures. A figure this run did not
    measure (a group it did not run) keeps its row from the previous table."""
    by_name = {figure["figure"]: figure for figure in report["figures"]}
    lines = ["| figure | Ordalis | bare engine | ratio |", "|---|---|---|---|"]
    cycles = report.get("settings", {}).get("soak_cycles")
    kept = previous.splitlines()
    for name, label, value in FIGURES:
        figure = by_name.get(name)
        if not figure:
            lines.extend(line for line in kept if line.startswith("| ") and label + " |" in line)
            continue
        if name.startswith("soak_") and cycles:
            label = "%d %s" % (cycles, label)
        ratio = figure.get("ratio_median")
        # A ratio to a value near zero says nothing; the values speak.
        shown_ratio = "%.2f" % ratio if ratio is not None and name not in ABSOLUTE | GOALS_ONLY else "–"
        lines.append("| %s | %s | %s | %s |" % (
            label, value % figure["ordalis"]["median"], value % figure["baseline"]["median"], shown_ratio))
    return "\n".join(lines)


def current_table(text):
    """The block between the table markers, or "" when there is none."""
    match = re.search(re.escape(TABLE_START) + "(.*?)" + re.escape(TABLE_END), text, re.S)
    return match.group(1) if match else ""


def replace_table(text, table):
    """text with the block between the table markers replaced by table."""
    pattern = re.compile(re.escape(TABLE_START) + ".*?" + re.escape(TABLE_END), re.S)
    if not pattern.search(text):
        raise ValueError("no %s ... %s block" % (TABLE_START, TABLE_END))
    return pattern.sub(lambda _: TABLE_START + "\n" + table + "\n" + TABLE_END, text, count=1)
