#!/usr/bin/env bash
# glazolad.exe at rest under Wine: its size (as built and stripped), its
# memory with the main window open, and its wake-ups at rest in manual and in
# automatic mode, beside those of a bare Win32 window
# (tests/win32/bare_window.cpp) measured the same way in the same runs.
#   bench/win32_rest.sh [WINDOWS_BUILD] [SECONDS] [RUNS]
# WINDOWS_BUILD is a build folder holding glazolad.exe, glazolad-guardian.exe,
# tests/win32/win32_window_tool.exe and tests/win32/win32_bare_window.exe
# (default build/windows). Each run starts the bare window, the program in
# manual mode and the program in automatic mode, in an order that turns with
# the run, and counts each over SECONDS (default 60) with the pointer off
# every window; the automatic mode over 2 × SECONDS + 5, so that the minute
# timer of its scheduler ticks in the count at least twice whatever its phase.
# The manual mode is counted once more, 10 s, with the pointer resting on its
# "По умолчанию" button. RUNS defaults to 3.
#
# Wake-ups are the context switches (voluntary and involuntary, as
# bench/measure.sh counts the Linux build's) of all the threads of a process
# (/proc/PID/task/*/status), read every 0.25 s from outside: each thread's
# share by its name and id, and the moments the process woke, gathered into
# bursts (wake-ups less than a second apart), dated from the count's start
# and from the process's own start. Beside the program's process: its
# guardian, and this run's own wineserver, Wine desktop (explorer.exe, which
# holds the notification area), X server and VidMode recorder, which work for
# whichever Windows program runs. Memory is /proc/PID/smaps_rollup 5 s after
# the main window is shown, and the private dirty pages by what holds them
# (/proc/PID/smaps): the program's image, the heap, other anonymous pages,
# Wine's files, the Unix libraries. Not a test: it prints the figures, each run's and
# then the median and range of all runs, and keeps them, one JSON line a
# count, in WINDOWS_BUILD/win32_rest.jsonl.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=$(realpath "${1:-build/windows}")
seconds=${2:-60}
runs=${3:-3}
automatic_seconds=$((2 * seconds + 5))
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
results=$windows/win32_rest.jsonl
work=$(mktemp -d "$windows/rest.XXXXXX")
export WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d" WINEDEBUG=-all WINELOADER=$wine
unset DISPLAY WAYLAND_DISPLAY
# The Wine bench's X server: Xorg with the dummy driver, whose ramps Wine
# loads through VidMode (Xvfb has none: the program would say so first).
. tests/win32/wine_bench.sh
cleanup() { "$wineserver" -k 2>/dev/null || true; stop_dummy_xorg; rm -rf "$work"; }
trap cleanup EXIT
start_dummy_xorg "$work"
mkdir -p "$WINEPREFIX" "$work/Глазолад"
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
cp "$windows/glazolad.exe" "$windows/glazolad-guardian.exe" "$work/Глазолад/"
tool=$windows/tests/win32/win32_window_tool.exe
cp "$windows/tests/win32/win32_bare_window.exe" "$work/"
main='Глазолад v.1.2 FINAL, 2016 г.'
help='Справка, крайне рекомендуется для ознакомления и печати'
: >"$results"

echo "commit $(git rev-parse --short HEAD), $(date -u '+%F %H:%M') UTC, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "CPUs allowed: $(taskset -pc $$ | sed 's/.*: //'), $("$wine" --version)"
size=$(stat -c %s "$windows/glazolad.exe")
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$windows/glazolad.exe"
stripped=$(stat -c %s "$work/stripped.exe")
echo "size: $size bytes as built, $stripped stripped"

# The Linux process of a Windows program started under Wine (its command
# line holds this run's folder: no other run's program).
pid_of() { pgrep -n -f "$(basename "$work").*$1" || true; }

# This run's own process of Wine named $1: the newest whose WINEPREFIX is
# ours (Wine's desktop ends a while after its last program, and the next
# program starts another).
prefix_pid() {
  local p found=
  for p in $(pgrep -f "$1" || true); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      found=$p
    fi
  done
  echo "$found"
}

# memory LABEL RUN NAME=PID...: Private_Dirty, RSS and PSS of each process.
memory() {
  local label=$1 run=$2
  shift 2
  python3 - "$results" "$label" "$run" "$@" <<'PY'
import json, sys
results, label, run = sys.argv[1], sys.argv[2], int(sys.argv[3])
figures = {}
for pair in sys.argv[4:]:
    name, pid = pair.split("=")
    fields = {}
    with open("/proc/%s/smaps_rollup" % pid) as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[2] == "kB":
                fields[words[0].rstrip(":")] = int(words[1])
    figures[name] = {k: fields[k] for k in ("Private_Dirty", "Rss", "Pss")}
    print("%s: %s: private dirty %.2f MiB, RSS %.2f MiB, PSS %.2f MiB" % (
        label, name, fields["Private_Dirty"] / 1024, fields["Rss"] / 1024, fields["Pss"] / 1024))
    # Private_Dirty by what holds it. Wine reads the sections of an image
    # whose file alignment is below the page size into anonymous memory at
    # the image's place: that memory counts as the image's.
    maps = []  # [start, end, path, private dirty KiB]
    with open("/proc/%s/smaps" % pid) as f:
        for line in f:
            words = line.split()
            if len(words) >= 5 and "-" in words[0] and ":" in words[3]:
                start, end = (int(x, 16) for x in words[0].split("-"))
                maps.append([start, end, words[5] if len(words) > 5 else "", 0])
            elif words and words[0] == "Private_Dirty:":
                maps[-1][3] = int(words[1])
    own = [m for m in maps if m[2].endswith("/" + name)]
    low, high = (min(m[0] for m in own), max(m[1] for m in own)) if own else (0, 0)
    kinds = dict.fromkeys(("image", "heap", "anonymous", "Wine's Windows files",
                           "Wine's Unix files", "other Unix libraries", "other"), 0)
    for start, end, path, dirty in maps:
        if path.endswith("/" + name) or (not path and low <= start < high):
            kind = "image"
        elif path == "[heap]":
            kind = "heap"
        elif not path:
            kind = "anonymous"
        elif "/wine/" in path and path.rsplit(".", 1)[-1].lower() in ("dll", "drv", "exe", "sys"):
            kind = "Wine's Windows files"
        elif "/wine/" in path:
            kind = "Wine's Unix files"
        elif ".so" in path:
            kind = "other Unix libraries"
        else:
            kind = "other"
        kinds[kind] += dirty
    figures[name]["by_kind"] = kinds
    print("  private dirty by kind (KiB): " + ", ".join("%s %d" % kv for kv in kinds.items()))
with open(results, "a") as f:
    f.write(json.dumps({"kind": "memory", "label": label, "run": run, "memory": figures}) + "\n")
PY
}

# wakes LABEL RUN SECONDS NAME=PID...: the wake-ups of each process over
# SECONDS s, read every 0.25 s; a process that ends meanwhile is said so.
wakes() {
  local label=$1 run=$2 span=$3
  shift 3
  python3 - "$results" "$label" "$run" "$span" "$@" <<'PY'
import json, os, sys, time
results, label, run, span = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
pids = dict(pair.split("=") for pair in sys.argv[5:])
tick = os.sysconf("SC_CLK_TCK")

def uptime():
    with open("/proc/uptime") as f:
        return float(f.read().split()[0])

def started(pid):  # seconds since boot
    with open("/proc/%s/stat" % pid) as f:
        return int(f.read().rsplit(")", 1)[1].split()[19]) / tick

def switches(pid):  # {tid: (name, voluntary, involuntary, ns on a CPU)}
    threads = {}
    for tid in os.listdir("/proc/%s/task" % pid):
        try:
            with open("/proc/%s/task/%s/comm" % (pid, tid)) as f:
                name = f.read().strip().replace(" ", "_")
            with open("/proc/%s/task/%s/status" % (pid, tid)) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            with open("/proc/%s/task/%s/schedstat" % (pid, tid)) as f:
                ran = int(f.read().split()[0])
            threads[tid] = (name, int(fields["voluntary_ctxt_switches"]),
                            int(fields["nonvoluntary_ctxt_switches"]), ran)
        except (OSError, KeyError):
            pass  # a thread that ended between the listing and the reading
    return threads

begin = time.monotonic()
boot_at_begin = uptime()
last = {name: switches(pid) for name, pid in pids.items()}
born = {name: started(pid) for name, pid in pids.items()}
# (seconds from the count's start, tid, voluntary, involuntary, ns on a CPU)
events = {name: [] for name in pids}
names = {name: {tid: t[0] for tid, t in last[name].items()} for name in pids}
ended = set()
step = 0
while True:
    step += 1
    target = begin + min(step * 0.25, span)
    time.sleep(max(0.0, target - time.monotonic()))
    at = time.monotonic() - begin
    for name, pid in pids.items():
        if name in ended:
            continue
        try:
            now = switches(pid)
        except OSError:
            ended.add(name)
            continue
        for tid, (comm, voluntary, involuntary, ran) in now.items():
            before = last[name].get(tid, (comm, 0, 0, 0))
            v, i, ns = voluntary - before[1], involuntary - before[2], ran - before[3]
            if v or i:
                events[name].append((at, tid, v, i, ns))
            names[name][tid] = comm
        last[name] = now
    if at >= span:
        break

record = {"kind": "wakes", "label": label, "run": run, "seconds": span, "processes": {}}
print("%s, over %g s:" % (label, span))
for name in pids:
    voluntary = sum(e[2] for e in events[name])
    involuntary = sum(e[3] for e in events[name])
    threads = {}
    for at, tid, v, i, ns in events[name]:
        threads.setdefault(tid, [names[name][tid], 0])[1] += v + i
    # [from the count's start, from the process's start, wake-ups, last
    # reading, ms on a CPU]
    bursts = []
    for at, tid, v, i, ns in events[name]:
        if bursts and at - bursts[-1][3] < 1.0:
            bursts[-1][2] += v + i
            bursts[-1][3] = at
            bursts[-1][4] += ns / 1e6
        else:
            bursts.append([at, boot_at_begin + at - born[name], v + i, at, ns / 1e6])
    cpu_ms = sum(e[4] for e in events[name]) / 1e6
    total = voluntary + involuntary
    gone = " (ended meanwhile)" if name in ended else ""
    print("  %s: %d wake-ups (%d voluntary), %.3f a second, %.2f ms on a CPU%s" % (
        name, total, voluntary, total / span, cpu_ms, gone))
    for tid, (comm, n) in sorted(threads.items(), key=lambda kv: -kv[1][1]):
        print("    thread %s %s: %d" % (tid, comm, n))
    if bursts and len(bursts) <= 12:
        print("    at " + ", ".join(
            "%s s (%.1f s after its start): %d, %.2f ms" % (
                "%.2f" % b[0] if b[3] == b[0] else "%.2f–%.2f" % (b[0], b[3]), b[1], b[2], b[4])
            for b in bursts))
    elif bursts:
        print("    in %d bursts, the first at %.1f s, the last at %.1f s" % (
            len(bursts), bursts[0][0], bursts[-1][0]))
    record["processes"][name] = {
        "total": total, "voluntary": voluntary, "cpu_ms": cpu_ms, "ended": name in ended,
        "threads": {tid: {"name": comm, "wakes": n} for tid, (comm, n) in threads.items()},
        "bursts": bursts}
with open(results, "a") as f:
    f.write(json.dumps(record) + "\n")
PY
}

# The pointer to the screen's last pixel, off every window, and 2 s for Wine
# to see it leave.
pointer_off() {
  xdotool mousemove $(xdotool getdisplaygeometry | awk '{ print $1 - 1, $2 - 1 }')
  sleep 2
}

# The pointer to the screen's centre, where the centred main window has its
# "По умолчанию" button, and 2 s for Wine to see it come.
pointer_centre() {
  xdotool mousemove $(xdotool getdisplaygeometry | awk '{ print int($1 / 2), int($2 / 2) }')
  sleep 2
}

# The first start writes Settings.ini (help closed, then the main window).
"$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
program=$!
"$wine" "$tool" close "$help" 30000 >/dev/null || { echo "no help window" >&2; exit 1; }
sleep 3; "$wine" "$tool" close "$main" 10000 >/dev/null || { echo "main window not closed" >&2; exit 1; }
wait "$program" || true
first=$work/first.ini
cp "$work/Глазолад/Settings.ini" "$first"
# The services wineboot started settle meanwhile: the first count is no
# busier than the next.
sleep 20

# The settings file of mode $1 made from the first start's: enabled (in manual
# mode at 50/100, a pair Wine takes; in automatic mode with a room, a monitor and the periods'
# values, the place the first start's: Moscow), no site opened at the exit.
# The file's own line ends are kept.
settings_for() {
  local -a pairs=(Main_form_Check_enabled=1 Main_form_Check_site=0 Main_form_Check_settings_opened=1)
  if [ "$1" = manual ]; then
    pairs+=(Main_form_Option_manual_mode=True Main_form_Option_automatic_mode=False
          Main_form_Slider_brightness=50 Main_form_Slider_contrast=100)
  else
    pairs+=(Main_form_Option_manual_mode=False Main_form_Option_automatic_mode=True
          Settings_form_Option_natural_far=True Settings_form_Option_artificial_far=True
          Settings_form_Option_intensity_chandelier=True Settings_form_Option_monitor_lcd=True
          Settings_form_Combo_monitor_brightness_candel=300:1
          Settings_form_Combo_monitor_contrast_candel=500:1
          Settings_form_Slider_morning_brightness=58 Settings_form_Slider_morning_contrast=87
          Settings_form_Slider_day_brightness=75 Settings_form_Slider_day_contrast=91
          Settings_form_Slider_evening_brightness=64 Settings_form_Slider_evening_contrast=92
          Settings_form_Slider_night_brightness=42 Settings_form_Slider_night_contrast=83)
  fi
  local script= pair
  for pair in "${pairs[@]}"; do
    grep -q "^${pair%%=*}=" "$first" || { echo "no ${pair%%=*} in Settings.ini" >&2; exit 1; }
    script+="s/^${pair%%=*}=[^\\r]*/$pair/;"
  done
  sed "$script" "$first" >"$work/Глазолад/Settings.ini"
}

# The processes of Wine and of the X server that work for any program.
runtime() {
  echo "wineserver=$(prefix_pid wineserver)" "explorer.exe=$(prefix_pid explorer.exe)" \
    "Xorg=$XORG_PID" "VidMode_recorder=$RECORDER_PID"
}

run_bare() {
  local run=$1 pid
  pointer_off
  "$wine" "$work/win32_bare_window.exe" >/dev/null 2>&1 &
  program=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^bare window$' >/dev/null ||
    { echo "no bare window shown" >&2; exit 1; }
  sleep 5 # the start's work done
  pid=$(pid_of win32_bare_window.exe)
  [ -n "$pid" ] || { echo "no bare window" >&2; exit 1; }
  memory "bare window" "$run" "win32_bare_window.exe=$pid"
  wakes "bare window, pointer off the windows" "$run" "$seconds" \
    "win32_bare_window.exe=$pid" $(runtime)
  "$wine" "$tool" close "bare window" 10000 >/dev/null || true
  wait "$program" || true
}

run_program() {
  local mode=$1 run=$2 pid guardian span=$seconds
  [ "$mode" = automatic ] && span=$automatic_seconds
  settings_for "$mode"
  pointer_off
  "$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
  program=$!
  if ! "$wine" "$tool" rect "$main" "Программа включена" 30000 >/dev/null; then
    echo "$mode: no main window shown" >&2
    exit 1
  fi
  sleep 5 # the start's work done
  pid=$(pid_of 'glazolad\.exe')
  guardian=$(pid_of 'glazolad-guardian\.exe')
  [ -n "$pid" ] && [ -n "$guardian" ] || { echo "$mode: no program or no guardian" >&2; exit 1; }
  memory "glazolad.exe, $mode" "$run" "glazolad.exe=$pid" "glazolad-guardian.exe=$guardian"
  wakes "glazolad.exe, $mode, pointer off the windows" "$run" "$span" \
    "glazolad.exe=$pid" "glazolad-guardian.exe=$guardian" $(runtime)
  if [ "$mode" = manual ]; then
    pointer_centre
    wakes "glazolad.exe, $mode, pointer on the \"По умолчанию\" button" "$run" 10 \
      "glazolad.exe=$pid" "glazolad-guardian.exe=$guardian" $(runtime)
    pointer_off
  fi
  "$wine" "$tool" close "$main" 10000 >/dev/null || true
  wait "$program" || true
  # The guardian ends with the program.
  local i
  for i in $(seq 1 50); do kill -0 "$guardian" 2>/dev/null || break; sleep 0.1; done
}

subjects=(bare manual automatic)
for run in $(seq 1 "$runs"); do
  turn=$(( (run - 1) % ${#subjects[@]} ))
  for subject in "${subjects[@]:turn}" "${subjects[@]:0:turn}"; do
    echo "== run $run: $subject"
    if [ "$subject" = bare ]; then run_bare "$run"; else run_program "$subject" "$run"; fi
  done
done

echo "== all $runs runs: median (range); $(date -u '+%H:%M') UTC, load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$results" <<'PY'
import json, statistics, sys
counts, memories = {}, {}
with open(sys.argv[1]) as f:
    for line in f:
        r = json.loads(line)
        if r["kind"] == "memory":
            for name, m in r["memory"].items():
                memories.setdefault((r["label"], name), []).append(m)
        else:
            for name, p in r["processes"].items():
                counts.setdefault((r["label"], name, r["seconds"]), []).append(p)

def spread(values, form="%.2f"):
    return (form + " (" + form + "–" + form + ")") % (statistics.median(values), min(values), max(values))

for (label, name), ms in memories.items():
    print("%s: %s: private dirty %s MiB, RSS %s MiB, PSS %s MiB" % (
        label, name, *(spread([m[k] / 1024 for m in ms]) for k in ("Private_Dirty", "Rss", "Pss"))))
    print("  private dirty by kind (KiB): " + ", ".join(
        "%s %s" % (kind, spread([m["by_kind"][kind] for m in ms], "%g"))
        for kind in ms[0]["by_kind"]))
for (label, name, span), ps in counts.items():
    totals = [p["total"] for p in ps]
    voluntary = [p["voluntary"] for p in ps]
    line = "%s: %s: %s wake-ups (voluntary %s) over %g s, %s ms on a CPU" % (
        label, name, spread(totals, "%g"), spread(voluntary, "%g"), span,
        spread([p["cpu_ms"] for p in ps]))
    bursts = [len(p["bursts"]) for p in ps]
    gaps = [b[0] - a[0] for p in ps for a, b in zip(p["bursts"], p["bursts"][1:])]
    sizes = [b[2] for p in ps for b in p["bursts"]]
    if sizes:
        line += "; bursts %s, of %s wake-ups and %s ms" % (
            spread(bursts, "%g"), spread(sizes, "%g"),
            spread([b[4] for p in ps for b in p["bursts"]]))
    if gaps and max(bursts) <= 12:
        line += ", %s s apart" % spread(gaps, "%.1f")
    print(line)
PY
