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


def ratios(ours, peer):
    """The ratio of each pair of interleaved runs (run i of one against run i
    of the other)."""
    return [a / b for a, b in zip(ours, peer) if b]


def spread(values, digits=2):
    """Median and the range of every run: "1.23 × (1.10–1.40)"."""
    if not values:
        return "—"
    if len(values) == 1:
        return "%.*f ×" % (digits, values[0])
    return "%.*f × (%.*f–%.*f)" % (digits, median(values), digits, min(values), digits,
                                   max(values))


def range_of(values, digits=1):
    if not values:
        return "—"
    if len(values) == 1:
        return fmt(values[0], digits)
    return "%s (%s–%s)" % (fmt(median(values), digits), fmt(min(values), digits),
                           fmt(max(values), digits))


def verdict(ok):
    return "—" if ok is None else ("yes" if ok else "**no**")


def met_within(values, goal):
    """Met only when every run's figure meets the goal."""
    return None if not values else max(values) <= goal


def bursts(moments, gap=1.0):
    """The wake-ups of one idle period in bursts: [(time of its first, count)],
    a burst being wake-ups less than gap seconds apart."""
    out = []
    for t, _, count in sorted(moments):
        if out and t - out[-1][2] < gap:
            out[-1][1] += count
            out[-1][2] = t
        else:
            out.append([t, count, t])
    return [(first, count) for first, count, _ in out]


def burst_moments(runs, gap=3.0):
    """Where the bursts of every run lie, run over run: "at 30.1 s
    (30.0–30.3) in 3 of 3 runs, 2 (1–2) wake-ups each; …", or "none"."""
    every = sorted((t, n) for r in runs for t, n in bursts(r.get("wakeup_moments", [])))
    groups = []
    for t, n in every:
        if groups and t - groups[-1][-1][0] < gap:
            groups[-1].append((t, n))
        else:
            groups.append([(t, n)])
    if not groups:
        return "none"
    parts = []
    for g in groups:
        times = [t for t, _ in g]
        parts.append("at %s s in %d of %d runs, %s wake-ups each"
                     % (range_of(times, 1), len(g), len(runs), range_of([n for _, n in g], 0)))
    return "; ".join(parts)


def woken_threads(runs):
    """The threads that woke, with their wake-ups over all the runs."""
    counts = {}
    for r in runs:
        for _, thread, n in r.get("wakeup_moments", []):
            counts[thread] = counts.get(thread, 0) + n
    return ", ".join("%s %d" % kv for kv in sorted(counts.items(), key=lambda kv: -kv[1])) \
        or "none"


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
               "%s, %d CPUs, load average %.2f at the start and %s at the end; Qt %s; %s."
               % (m["date"], m["commit"], m["xvfb"], m["cpu"], m["cpus"], m["load"][0],
                  fmt(m.get("load_end", [None])[0], 2), m["qt"], m["redshift"]))
    out.append("")
    out.append("Each figure is the median of its runs with the range of all runs in brackets. "
               "The programs compared in a row were run in turn, run after run, and each "
               "ratio is taken run by run (run i of one against run i of the other); its "
               "range is the range of those ratios. A goal counts as met only when the whole "
               "range meets it.")
    if not m.get("guardian"):
        out.append("")
        out.append("This build has no glazolad-guardian; the program ran without it.")
    out.append("")
    out.append("| Measurement | Глазолад | Peer | Ratio | Goal | Met |")
    out.append("|---|---|---|---|---|---|")
    notes = []

    idle = raw.get("idle")
    if idle:
        def cpu(name, key="cpu_ns"):
            return [idle_percent(r, key) for r in idle.get(name, [])]

        red = cpu("redshift")
        for mode, caption in (("glazolad_manual", "manual"), ("glazolad_automatic", "automatic")):
            ours = cpu(mode)
            r = ratios(ours, red)
            out.append("| Idle CPU over %g s, %s mode (%% of one core, all its processes) "
                       "| %s %% | redshift %s %% | %s | no more than redshift | %s |"
                       % (s["idle_seconds"], caption, range_of(ours, 4), range_of(red, 4),
                          spread(r), verdict(met_within(r, 1.0))))
        if idle.get("glazolad_settings_open") and idle.get("bare_tick30"):
            ours, bare = cpu("glazolad_settings_open"), cpu("bare_tick30")
            r = ratios(ours, bare)
            out.append("| Idle CPU, the settings window open (%% of one core) | %s %% "
                       "| bare Qt program with a 30 ms no-op timer %s %% | %s | within 1.2 × "
                       "| %s |" % (range_of(ours, 3), range_of(bare, 3), spread(r),
                                   verdict(met_within(r, 1.2))))
            ours_w = [x["wakeups_per_s"] for x in idle["glazolad_settings_open"]]
            bare_w = [x["wakeups_per_s"] for x in idle["bare_tick30"]]
            out.append("| of which wake-ups per second (context switches of all its threads) "
                       "| %s | %s | %s | — | — |" % (range_of(ours_w), range_of(bare_w),
                                                   spread(ratios(ours_w, bare_w))))
            xo, xb = cpu("glazolad_settings_open", "x_ns"), cpu("bare_tick30", "x_ns")
            out.append("| X server CPU meanwhile (%% of one core) | %s %% | %s %% | — | — | — |"
                       % (range_of(xo, 4), range_of(xb, 4)))
        if idle.get("bare") and "wakeups" in idle["bare"][0]:
            def counts(name):
                return [r["wakeups"] for r in idle.get(name, [])]

            bare = counts("bare")
            for mode, caption, goal in (
                    ("manual", "manual mode", "no more than the bare window"),
                    ("automatic", "automatic mode", "no more than the bare window's and the "
                                                    "scheduler's minute")):
                for name, whose in (("glazolad_" + mode, "this build"),
                                    ("other_" + mode, "the other build")):
                    runs = idle.get(name)
                    if not runs:
                        continue
                    ours = counts(name)
                    extra = [a - b for a, b in zip(ours, bare)]
                    if mode == "manual":
                        met = verdict(max(extra) <= 0)
                    else:
                        met = "—"
                    by_process = {}
                    for r in runs:
                        for process, n in r["wakeups_by_process"].items():
                            by_process.setdefault(process, []).append(n)
                    out.append("| Wake-ups at rest over %g s from %s s after the start, %s, "
                               "the pointer off the windows (context switches of every thread "
                               "of all its processes), %s | %s: %s; bursts: %s; threads: %s "
                               "| bare Qt window with a tray icon %s: bursts: %s; threads: %s "
                               "| %s more (run by run) | %s | %s |"
                               % (s["idle_seconds"], range_of([r["from_s"] for r in runs], 1),
                                  caption, whose, range_of(ours, 0),
                                  ", ".join("%s %s" % (p, range_of(v, 0))
                                            for p, v in sorted(by_process.items())),
                                  burst_moments(runs), woken_threads(runs),
                                  range_of(bare, 0), burst_moments(idle["bare"]),
                                  woken_threads(idle["bare"]), range_of(extra, 0), goal, met))
        xs = {k: median(cpu(k, "x_ns")) for k in ("glazolad_manual", "glazolad_automatic",
                                                 "redshift")}
        out.append("| X server CPU during the manual / automatic idle (%% of one core) "
                   "| %s %% / %s %% | redshift %s %% | — | — | — |"
                   % (fmt(xs["glazolad_manual"], 4), fmt(xs["glazolad_automatic"], 4),
                      fmt(xs["redshift"], 4)))

    poll = raw.get("poll_bench")
    if poll:
        rest = [v / 1000.0 for v in poll["at_rest_ns"]]
        new = [v / 1000.0 for v in poll["new_text_ns"]]
        out.append("| The settings window's poll: one tick's own work at rest (µs) | %s | — "
                   "| — | at most 10 µs | %s |" % (range_of(rest, 3), verdict(met_within(rest, 10))))
        out.append("| the same after a new text to look at (µs) | %s | — | — | at most 10 µs "
                   "| %s |" % (range_of(new, 3), verdict(met_within(new, 10))))

    start = raw.get("start")
    if start:
        def of(name, key, scale=1.0 / 1024):
            return [r[key] * scale for r in start.get(name, [])]

        for key, caption, goal in (("private_dirty_kb", "Private dirty memory (MiB)", 1.25),
                                   ("rss_kb", "RSS (MiB)", None)):
            ours = of("glazolad", key)
            base, bare = of("baseline", key), of("bare", key)
            r = ratios(ours, base)
            out.append("| %s | %s | 38-widget window %s | %s | %s | %s |"
                       % (caption, range_of(ours, 2), range_of(base, 2), spread(r),
                          "within %g ×" % goal if goal else "—",
                          verdict(met_within(r, goal)) if goal else "—"))
            out.append("| | | bare window %s | %s | — | — |" % (range_of(bare, 2),
                                                               spread(ratios(ours, bare))))
        qt = [r["qt_processes"] - 1 for r in start["glazolad"]]
        out.append("| PSS (MiB), with other processes mapping Qt Widgets meanwhile: %s | %s "
                   "| 38-widget %s, bare %s | %s | — | — |"
                   % (range_of(qt, 0), range_of(of("glazolad", "pss_kb"), 2),
                      range_of(of("baseline", "pss_kb"), 2), range_of(of("bare", "pss_kb"), 2),
                      spread(ratios(of("glazolad", "pss_kb"), of("baseline", "pss_kb")))))
        ours, base, bare = (of(n, "painted_ms", 1.0) for n in ("glazolad", "baseline", "bare"))
        r = ratios(ours, base)
        out.append("| Start to the main window painted (ms) | %s | 38-widget window %s | %s "
                   "| within 1.1 × | %s |" % (range_of(ours), range_of(base), spread(r),
                                             verdict(met_within(r, 1.1))))
        out.append("| | | bare window %s | %s | — | — |" % (range_of(bare),
                                                           spread(ratios(ours, bare))))
        ours, base, bare = (of(n, "mapped_ms", 1.0) for n in ("glazolad", "baseline", "bare"))
        out.append("| of which start to the window mapped (ms) | %s | 38-widget %s, bare %s "
                   "| %s | — | — |" % (range_of(ours), range_of(base), range_of(bare),
                                       spread(ratios(ours, base))))
        ours, base, bare = (of(n, "cpu_to_paint_ms", 1.0) for n in ("glazolad", "baseline",
                                                                     "bare"))
        out.append("| Processor time of its main process from start to painted (ms) | %s "
                   "| 38-widget %s, bare %s | %s | — | — |"
                   % (range_of(ours), range_of(base), range_of(bare),
                      spread(ratios(ours, base))))
        helpers = of("glazolad", "helpers_pss_kb")
        if any(helpers):
            out.append("| PSS of its guardian (MiB) | %s | — | — | — | — |" % range_of(helpers, 2))

    bench = raw.get("ramp_bench")
    if bench:
        r = ratios(bench["service_us"], bench["bare_us"])
        out.append("| One ramp load (µs) | %s | bare RandR set at the server's gamma size (%s) %s "
                   "| %s | within 1.2 × | %s |"
                   % (range_of(bench["service_us"]), fmt(bench.get("gamma_size"), 0),
                      range_of(bench["bare_us"]), spread(r), verdict(met_within(r, 1.2))))

    for key, caption in (("drag", "at about 1000 pointer moves a second"),
                         ("drag_fastest", "at xdotool's fastest rate")):
        drag = raw.get(key)
        if not drag:
            continue
        offered = [d["moves_per_s"] for d in drag]
        loads = [d["ramps_per_s"] for d in drag]
        changes = [d["changes_per_s"] for d in drag]
        taken = [d["changes"] / d["moves"] for d in drag if d["moves"]]
        out.append("| Drag of the brightness slider %s (moves offered per second: %s): ramp "
                   "loads per second | %s | — | — | — | — |"
                   % (caption, range_of(offered, 0), range_of(loads, 0)))
        out.append("| of which changes of the ramp per second, and per pointer move offered "
                   "| %s; %s | — | — | — | — |" % (range_of(changes, 0), range_of(taken, 2)))

    hotkey = raw.get("hotkey")
    if hotkey:
        ours = [r["from_key_ms"] for r in hotkey]
        out.append("| ESC + D to the neutral ramp (ms from the key press) | %s | — | — "
                   "| under 20 ms | %s |" % (range_of(ours, 2), verdict(max(ours) < 20)))

    sigterm = raw.get("sigterm")
    if sigterm:
        ours = [r["neutral_ms"] for r in sigterm["glazolad"]]
        nofade = [r["neutral_ms"] for r in sigterm.get("redshift_no_fade", [])]
        fade = [r["neutral_ms"] for r in sigterm.get("redshift", [])]
        out.append("| SIGTERM to the neutral ramp (ms) | %s | `redshift -r` %s | %s "
                   "| under 100 ms | %s |" % (range_of(ours, 2), range_of(nofade, 2),
                                              spread(ratios(ours, nofade)),
                                              verdict(max(ours) < 100)))
        out.append("| | | redshift with its fade %s | %s | — | — |"
                   % (range_of(fade, 0), spread(ratios(ours, fade), 4)))

    if raw.get("interruptions"):
        notes.append("Runs made again because the measured program ended by itself, or did "
                     "not paint its window, while it was being measured: %d (%s)."
                     % (len(raw["interruptions"]), "; ".join(raw["interruptions"])))
    for note in notes:
        out.append("")
        out.append(note)

    if start and start.get("other"):
        out += beside_other(raw)

    if start and all(r.get("dirty_by_mapping") for n in ("glazolad", "baseline")
                     for r in start.get(n, [])):
        out.append("")
        out.append("## Where the private dirty pages are")
        out.append("")
        out.append("`Private_Dirty` of `/proc/PID/smaps` by mapping, KiB, medians of the runs: "
                   "what the program writes beyond what the 38-widget window writes.")
        out.append("")
        out.append("| Mapping | Глазолад | 38-widget window | bare window | Difference to the "
                   "38-widget window |")
        out.append("|---|---|---|---|---|")

        def dirty(name, mapping):
            return median([r["dirty_by_mapping"].get(mapping, 0) for r in start.get(name, [])
                           if r.get("dirty_by_mapping")]) or 0

        names = set()
        for n in ("glazolad", "baseline", "bare"):
            for r in start.get(n, []):
                names.update((r.get("dirty_by_mapping") or {}).keys())
        rows = sorted(names, key=lambda k: -(dirty("glazolad", k) - dirty("baseline", k)))
        shown = [k for k in rows if max(dirty("glazolad", k), dirty("baseline", k)) >= 16]
        for k in shown:
            ours, base = dirty("glazolad", k), dirty("baseline", k)
            out.append("| %s | %d | %d | %d | %+d |" % (k.replace("|", "/"), ours, base,
                                                         dirty("bare", k), ours - base))
        rest = [k for k in rows if k not in shown]
        out.append("| the %d others | %d | %d | %d | %+d |"
                   % (len(rest), sum(dirty("glazolad", k) for k in rest),
                      sum(dirty("baseline", k) for k in rest),
                      sum(dirty("bare", k) for k in rest),
                      sum(dirty("glazolad", k) - dirty("baseline", k) for k in rest)))

    profile = profile_of(raw)
    if profile:
        out.append("")
        out.append("## Where the program's start goes")
        out.append("")
        out.append("Shares of the processor time of the program's main thread in its first "
                   "1.5 s, from `perf record --call-graph dwarf` of one start; each share "
                   "includes what the step calls. The hidden windows other than the settings "
                   "window are built after the first paint, within these 1.5 s.")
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
    out.append("The memory breakdown of each run is left out here; it is in the raw "
               "figures (`measure-raw.json` in the build folder).")
    out.append("")
    out.append("```json")
    listed = {k: v for k, v in raw.items() if k != "machine"}
    if "start" in listed:
        listed["start"] = {name: [{k: v for k, v in r.items() if k != "dirty_by_mapping"}
                                  for r in runs] for name, runs in listed["start"].items()}
    out += json.dumps(listed, ensure_ascii=False, indent=1).splitlines()
    out.append("```")
    return out


def beside_other(raw):
    """This build's start beside the other build's (bench/measure.sh --other),
    their starts taking turns with the yardsticks'."""
    start = raw["start"]
    out = ["", "## This build beside another build of the program", "",
           "The other build: `%s`. Both started in turn with the yardsticks, run after run; "
           "each ratio is this build's run i against the other's run i. No worse beyond the "
           "runs' spread: this build's median is at most the highest figure of the other's "
           "runs." % raw.get("other_build", "?"), "",
           "| Measurement | This build | Other build | Ratio | No worse beyond the spread |",
           "|---|---|---|---|---|"]
    for key, caption, scale, digits in (
            ("painted_ms", "Start to the main window painted (ms)", 1.0, 1),
            ("mapped_ms", "of which start to the window mapped (ms)", 1.0, 1),
            ("cpu_to_paint_ms", "Processor time from start to painted (ms)", 1.0, 1),
            ("private_dirty_kb", "Private dirty memory (MiB)", 1.0 / 1024, 2),
            ("rss_kb", "RSS (MiB)", 1.0 / 1024, 2)):
        ours = [r[key] * scale for r in start["glazolad"]]
        other = [r[key] * scale for r in start["other"]]
        ok = None if not ours or not other else median(ours) <= max(other)
        out.append("| %s | %s | %s | %s | %s |" % (caption, range_of(ours, digits),
                                                   range_of(other, digits),
                                                   spread(ratios(ours, other)), verdict(ok)))
    return out


HOW = """
## How each figure is taken

Every program is the shipped one, unchanged, started from a folder of its own
(the program with its `Settings.ini` beside it, and its guardian when the build
has one); nothing is measured from inside a program, except the poll's own
work, which a benchmark of the settings window on fakes times.

- **Yardsticks**: `bench/baseline_qt`, one window of the same 38 Qt widgets
  as the main window's kinds (option buttons, check boxes, sliders, labels,
  text fields, a combo box, push buttons) with a `QSystemTrayIcon`; and
  `bench/bare_qt`, a window with one label and a `QSystemTrayIcon`, which with
  `--tick 30` also runs a 30 ms timer whose handler does nothing.
- **Idle CPU**: the program is started with the pointer in the screen's
  top right corner, off every window (enabled in manual mode at 50/50, or
  enabled in automatic mode with a complete room, monitor and place: Moscow,
  or in manual mode with its settings window opened by a click on
  "Настройки"), left alone for a few seconds, then the CPU time of its whole
  process tree (any process descended from it, and its guardian wherever it
  runs) is read at the start and the end of the idle period: the scheduler's
  run time of every thread (`/proc/PID/task/*/schedstat`, nanoseconds). The
  wake-ups are the context switches, voluntary and involuntary, of every
  thread of those processes (`/proc/PID/task/*/status`), read every 0.25 s,
  so that each has its moment (seconds since the program's start) and its
  thread; a burst is wake-ups less than a second apart. The bare window
  (`bench/bare_qt`, no timer of its own) is measured the same way: what it
  does too is the toolkit's. redshift runs as `redshift -l 55.75:37.62 -m
  randr`. The X server's CPU is read over the same period. The subjects
  (with `--other`, that build's manual and automatic mode too) take turns,
  run after run.
- **The poll's own work**: `bench/settings_poll_bench`, the settings window
  shown on Qt's offscreen platform with fakes; one call of the poll's tick
  handler, at rest and after a new text that is not yet a value (so that
  nothing is recomputed). The wake-up that brings a tick is not in it.
- **Memory**: `/proc/PID/smaps_rollup` a few seconds after the window is
  painted, the program alone on the display with trayer. `Private_Dirty` is
  the pages the process has written itself; RSS counts every page it maps;
  PSS gives the process its share of each page it maps with others, so it
  falls while other Qt programs run on the machine: it is read at a moment
  when no other process maps Qt's widget library if one comes within 10 s,
  and the number of other such processes at that moment is given.
- **Start to first paint**: `bench/paint_watch` listens for top-level windows
  being mapped, starts the program, takes its window by its title and reads
  that window's pixels from the screen until they show a painted window (at
  least eight colours; an empty window shows one or two). The time runs from
  just before the program's start to the end of that reading. One start of
  each program before the counted ones fills the page cache; the three
  programs take turns, in an order that turns with each run.
- **One ramp load**: `bench/ramp_bench` on the same display:
  `BM_LoadRampThroughService` (the program's display service) against
  `BM_BareRandrSet` (one SetCrtcGamma request per CRTC, of the CRTC's own
  gamma size on this server, of a precomputed ramp, and one round trip),
  their repetitions interleaved at random.
- **Ramps while dragging**: the program enabled in manual mode; xdotool
  presses the brightness slider's thumb (found on the window's first
  picture), moves it two pixels a step, seven times across 120 pixels and
  back, and releases it: once with a pause of 1 ms after each move (a
  1000 Hz mouse), once with no pause (as fast as xdotool sends them).
  `bench/gamma_record` watches through the X server's RECORD extension and
  counts the SetCrtcGamma requests the server handles, dated by the server:
  loads − 1 over the time from the first to the last load. A load that
  repeats the ramp before it is no change: each move of the slider loads its
  ramp twice, once from its Scroll handler and once from its Change handler.
  Changes per move offered is 1 when every move was taken.
- **ESC + D**: the program enabled in manual mode at 50/50; `bench/ramp_watch`
  reads every CRTC's ramp back as fast as the server answers and sees the key
  presses as XInput 2 raw events, as any client does. xdotool presses Escape
  and then D; the figure runs from the press of D to the first reading of the
  neutral ramp on every CRTC.
- **SIGTERM**: the same reading of the ramp, from the signal sent to the
  first neutral reading. redshift runs with `-t 4500:4500` to have a tint to
  take back whatever the time of day, once with `-r` (no fades: it puts the
  ramp back at once) and once with its default fade; the three take turns.
"""


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        raw = json.load(f)
    print("\n".join(lines_of(raw)))


if __name__ == "__main__":
    main()
