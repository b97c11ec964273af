"""Writes the Markdown table of bench/measure.sh from the raw figures that
bench/measure_run.py saved: medians of the runs, ratios, and whether each goal
is met; every run's figures follow the table.

    measure_table.py RAW.json > bench/RESULTS.md"""

import json
import statistics
import sys


def median(values):
    return statistics.median(values) if values else None


def fmt(value, digits=1):
    if value is None:
        return "—"
    if isinstance(value, str):
        return value
    return "%.*f" % (digits, value)


def ratio(a, b, digits=2):
    if a is None or b is None:
        return "—"
    if b == 0:
        return "∞" if a > 0 else "—"
    return "%.*f ×" % (digits, a / b)


def verdict(ok):
    return "—" if ok is None else ("yes" if ok else "**no**")


def idle_percent(run, key):
    return run[key] / (run["wall_s"] * 1e9) * 100.0


def profile_of(raw):
    return raw.get("profile") or []


def lines_of(raw):
    out = []
    m = raw["machine"]
    s = raw["settings"]
    out.append("# Глазолад measured against its peers")
    out.append("")
    out.append("Produced by `bench/measure.sh` in one run on %s, commit `%s`, on a virtual "
               "X display (Xvfb %s, `-noreset`) with trayer as the notification area; "
               "%s, %d CPUs, load average %.2f at the start; Qt %s; %s. Medians of the "
               "runs; every run's figures are listed below the table."
               % (m["date"], m["commit"], m["xvfb"], m["cpu"], m["cpus"], m["load"][0],
                  m["qt"], m["redshift"]))
    if not m.get("guardian"):
        out.append("")
        out.append("This build has no glazolad-guardian; the program ran without it.")
    out.append("")
    out.append("| Measurement | Глазолад | Peer | Ratio | Goal | Met |")
    out.append("|---|---|---|---|---|---|")

    idle = raw.get("idle")
    if idle:
        def ticks(name):
            return median([r["cpu_ticks"] for r in idle[name]])

        red = median([idle_percent(r, "cpu_ns") for r in idle["redshift"]])
        for mode, caption in (("glazolad_manual", "manual"), ("glazolad_automatic", "automatic")):
            ours = median([idle_percent(r, "cpu_ns") for r in idle[mode]])
            out.append("| Idle CPU over %g s, %s mode (%% of one core, all its processes; "
                       "utime + stime in ticks) | %s %% (%g) | redshift %s %% (%g) | %s "
                       "| no more than redshift | %s |"
                       % (s["idle_seconds"], caption, fmt(ours, 4), ticks(mode), fmt(red, 4),
                          ticks("redshift"), ratio(ours, red), verdict(ours <= red)))
        xs = {k: median([idle_percent(r, "x_ns") for r in v]) for k, v in idle.items()}
        out.append("| X server CPU meanwhile (%% of one core), manual / automatic "
                   "| %s %% / %s %% | redshift %s %% | %s / %s | — | — |"
                   % (fmt(xs["glazolad_manual"], 4), fmt(xs["glazolad_automatic"], 4),
                      fmt(xs["redshift"], 4), ratio(xs["glazolad_manual"], xs["redshift"]),
                      ratio(xs["glazolad_automatic"], xs["redshift"])))

    start = raw.get("start")
    if start:
        # The memory of the runs in which the measured program was the only
        # Qt program on the machine, when each program has such runs.
        alone = {name: [r for r in runs if r["qt_processes"] <= 1] for name, runs in start.items()}
        memory_runs = alone if all(alone.values()) else start

        def mib(name, key):
            return median([r[key] for r in memory_runs[name]]) / 1024

        ours, base = mib("glazolad", "pss_kb"), mib("baseline", "pss_kb")
        out.append("| PSS of the program's process (MiB) | %s | baseline %s | %s | within 1.2 × "
                   "| %s |" % (fmt(ours), fmt(base), ratio(ours, base), verdict(ours <= 1.2 * base)))
        ours, base = mib("glazolad", "rss_kb"), mib("baseline", "rss_kb")
        out.append("| RSS, the same process (MiB) | %s | baseline %s | %s | — | — |"
                   % (fmt(ours), fmt(base), ratio(ours, base)))
        ours, base = mib("glazolad", "private_kb"), mib("baseline", "private_kb")
        out.append("| Private memory, the same process (MiB) | %s | baseline %s | %s | — | — |"
                   % (fmt(ours), fmt(base), ratio(ours, base)))
        helpers = mib("glazolad", "helpers_pss_kb")
        if helpers:
            out.append("| PSS of its guardian (MiB) | %s | — | — | — | — |" % fmt(helpers))
        ours = median([r["painted_ms"] for r in start["glazolad"]])
        base = median([r["painted_ms"] for r in start["baseline"]])
        out.append("| Start to the main window painted (ms) | %s | baseline %s | %s "
                   "| within 1.3 × | %s |" % (fmt(ours), fmt(base), ratio(ours, base),
                                             verdict(ours <= 1.3 * base)))
        ours = median([r["mapped_ms"] for r in start["glazolad"]])
        base = median([r["mapped_ms"] for r in start["baseline"]])
        out.append("| of which start to the window mapped (ms) | %s | baseline %s | %s | — | — |"
                   % (fmt(ours), fmt(base), ratio(ours, base)))
        if all(r.get("cpu_to_paint_ms") is not None for v in start.values() for r in v):
            ours = median([r["cpu_to_paint_ms"] for r in start["glazolad"]])
            base = median([r["cpu_to_paint_ms"] for r in start["baseline"]])
            out.append("| Processor time of its main process from start to painted (ms) | %s "
                       "| baseline %s | %s | — | — |" % (fmt(ours), fmt(base), ratio(ours, base)))

    bench = raw.get("ramp_bench")
    if bench:
        ours = median(bench["service_us"])
        bare = median(bench["bare_us"])
        out.append("| One ramp load (µs) | %s | bare RandR set %s | %s | within 1.2 × | %s |"
                   % (fmt(ours), fmt(bare), ratio(ours, bare), verdict(ours <= 1.2 * bare)))

    drag = raw.get("drag")
    if drag:
        ours = median([r["ramps_per_s"] for r in drag])
        changes = median([r["changes_per_s"] for r in drag])
        offered = median([r["moves_per_s"] for r in drag])
        bare = 1e6 / median(bench["bare_us"]) if bench else None
        out.append("| Ramp loads per second while the brightness slider is dragged (pointer "
                   "moves offered: %s per second) | %s | bare RandR limit %s | %s | — | — |"
                   % (fmt(offered, 0), fmt(ours, 0), fmt(bare, 0), ratio(ours, bare, 3)))
        out.append("| of which changes of the ramp (a load differing from the one before) "
                   "| %s | — | %s | — | — |" % (fmt(changes, 0), ratio(changes, bare, 3)))

    hotkey = raw.get("hotkey")
    if hotkey:
        ours = median([r["from_key_ms"] for r in hotkey])
        spawn = median([r["from_xdotool_ms"] for r in hotkey])
        out.append("| ESC + D to the neutral ramp (ms from the key press) | %s | — | — "
                   "| under 20 ms | %s |" % (fmt(ours, 2), verdict(ours < 20)))
        out.append("| the same, from starting xdotool (ms) | %s | — | — | — | — |" % fmt(spawn, 2))

    sigterm = raw.get("sigterm")
    if sigterm:
        ours = median([r["neutral_ms"] for r in sigterm["glazolad"]])
        red = median([r["neutral_ms"] for r in sigterm["redshift"]]) if sigterm["redshift"] else None
        out.append("| SIGTERM to the neutral ramp (ms) | %s | redshift %s | %s | under 100 ms "
                   "| %s |" % (fmt(ours, 2), fmt(red, 0), ratio(ours, red, 4), verdict(ours < 100)))

    notes = []
    if start:
        if memory_runs is alone:
            notes.append("PSS shares each page among the processes that map it, so it falls "
                         "while other Qt programs run on the machine; the memory rows are the "
                         "medians of the %d and %d runs in which no other process mapped Qt's "
                         "widget library." % (len(alone["glazolad"]), len(alone["baseline"])))
        else:
            qt = [r["qt_processes"] for v in start.values() for r in v]
            notes.append("PSS shares each page among the processes that map it, so it falls "
                         "while other Qt programs run on the machine: in no run was the "
                         "measured program alone (%d to %d processes mapped Qt's widget "
                         "library), so the PSS rows are lower than alone; RSS does not depend "
                         "on them." % (min(qt), max(qt)))
    if raw.get("interruptions"):
        notes.append("Runs made again because the measured program ended by itself, or did "
                     "not paint its window, while it was being measured: %d (%s)."
                     % (len(raw["interruptions"]), "; ".join(raw["interruptions"])))
    if start and profile_of(raw):
        ours = median([r["painted_ms"] for r in start["glazolad"]])
        base = median([r["painted_ms"] for r in start["baseline"]])
        if ours > 1.3 * base:
            cpu_ours = median([r["cpu_to_paint_ms"] for r in start["glazolad"]])
            cpu_base = median([r["cpu_to_paint_ms"] for r in start["baseline"]])
            shares = {row["symbol"]: row["percent"] for row in profile_of(raw)}
            load = shares.get("glazolad::ui::MainForm::Form_Load", 0.0)
            notes.append("What stands in the way of the start's goal: the program's main "
                         "process uses %.0f ms more processor time than the baseline before its "
                         "window is painted (%.0f against %.0f ms), nearly all of it before the "
                         "window is mapped. The profile below shows where: the main window's "
                         "load step, which builds the five other windows hidden and reads the "
                         "settings file into them before the main window is shown, takes "
                         "%.0f %% of the main thread's time, about %.0f ms."
                         % (cpu_ours - cpu_base, cpu_ours, cpu_base, load,
                            load / 100.0 * cpu_ours))
    for note in notes:
        out.append("")
        out.append(note)

    profile = profile_of(raw)
    if profile:
        out.append("")
        out.append("## Where the program's start goes")
        out.append("")
        out.append("Shares of the processor time of the program's main thread in its first "
                   "1.5 s (nearly all of it spent before the first paint), from `perf record "
                   "--call-graph dwarf` of one start; each share includes what the step calls, "
                   "so the load step's share holds the hidden windows' and the settings file's.")
        out.append("")
        out.append("| Step | Share |")
        out.append("|---|---|")
        for row in profile:
            out.append("| %s (`%s`) | %s %% |" % (row["step"], row["symbol"],
                                                  fmt(row["percent"])))
    out.append("")
    out += HOW.strip("\n").splitlines()
    out.append("")
    out.append("## Every run")
    out.append("")
    out.append("```json")
    out += json.dumps({k: v for k, v in raw.items() if k != "machine"}, ensure_ascii=False,
                      indent=1).splitlines()
    out.append("```")
    return out


HOW = """
## How each figure is taken

Every program is the shipped one, unchanged, started from a folder of its own
(the program with its `Settings.ini` beside it, and its guardian when the build
has one); nothing is measured from inside a program.

- **Idle CPU**: the program is started (enabled in manual mode at 50/50, or
  enabled in automatic mode with a complete room, monitor and place: Moscow),
  left alone for a few seconds, then the CPU time of its whole process tree
  (any process descended from it, and its guardian wherever it runs) is read
  at the start and the end of the idle period. The figure is the scheduler's
  run time of every thread (`/proc/PID/task/*/schedstat`, nanoseconds);
  `/proc/PID/stat`'s utime + stime (10 ms ticks, too coarse for an idle
  program) is listed with the runs. redshift runs as `redshift -l
  55.75:37.62 -m randr`. The X server's CPU is read over the same period.
- **PSS**: `Pss` of `/proc/PID/smaps_rollup` a few seconds after the window
  is painted, the program alone on the display with trayer. PSS gives a
  process its share of each page it maps with others, so it is read at a
  moment when no other process on the machine maps Qt's widget library
  (waiting up to 10 s for one); `Rss` and the private pages are listed too.
  The baseline is `bench/baseline_qt`: one window of 38 Qt widgets (option
  buttons, check boxes, sliders, labels, text fields, a combo box, push
  buttons) and a `QSystemTrayIcon`.
- **Start to first paint**: `bench/paint_watch` listens for top-level windows
  being mapped, starts the program, takes its window with the main window's
  title and reads that window's pixels from the screen until they show a
  painted window (at least eight colours; an empty window shows one or two).
  The time runs from just before the program's start to the end of that
  reading. One start of each program before the counted ones fills the page
  cache.
- **One ramp load**: `bench/ramp_bench` on the same display:
  `BM_LoadRampThroughService` (the program's display service) against
  `BM_BareRandrSet` (one SetCrtcGamma request per CRTC of a precomputed ramp
  and one round trip), their repetitions interleaved at random. The bare
  rate is the RandR limit of the drag row.
- **Ramps per second while dragging**: the program enabled in manual mode;
  xdotool presses the brightness slider's thumb (found on the window's first
  picture), moves it two pixels a step with a pause of 0.1 ms, seven times
  across 120 pixels and back, and releases it. `bench/gamma_record` watches
  through the X server's RECORD extension (it does not stand between the
  program and the server) and counts the SetCrtcGamma requests the server
  handles, dated by the server: loads − 1 over the time from the first to the
  last load. Loads that repeat the ramp before them are
  counted apart: each move of the slider loads its ramp twice, once from
  its Scroll handler and once from its Change handler. The pointer moves
  come faster than the program takes them (it then takes the latest
  position), so the rate is the program's own, shared with xdotool's
  requests in the one X server thread.
- **ESC + D**: the program enabled in manual mode at 50/50; `bench/ramp_watch`
  reads every CRTC's ramp back as fast as the server answers (the resolution,
  the longest gap between two readings, is listed with the runs) and sees the
  key presses as XInput 2 raw events, as any client does. xdotool presses
  Escape and then D; the figure runs from the press of D to the first reading
  of the neutral ramp on every CRTC. The time from starting xdotool is listed
  too (it includes xdotool's own start).
- **SIGTERM**: the same reading of the ramp, from the signal sent to the
  first neutral reading. redshift, to have a tint to take back whatever the
  time of day, runs here with `-t 4500:4500`.
"""


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        raw = json.load(f)
    print("\n".join(lines_of(raw)))


if __name__ == "__main__":
    main()
