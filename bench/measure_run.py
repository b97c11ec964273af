"""Runs the side-by-side measurements of bench/measure.sh on the X display it
has started (Xvfb -noreset with trayer as the notification area) and writes the
raw figures of every run as JSON. bench/measure_table.py turns them into the
table.

Every program is measured from outside: its processes' CPU and memory from
/proc, its window from the X server (bench/paint_watch), its ramps read back
from RandR (bench/ramp_watch) or seen as requests by the server's RECORD
extension (bench/gamma_record). The programs themselves are the shipped ones,
unchanged, started from a folder of their own."""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Глазолад v.1.2 FINAL, 2016 г."
BASELINE_TITLE = "Базовая программа Qt"
BARE_TITLE = "Голая программа Qt"
SETTINGS_TITLE = "Настройки"
REDSHIFT = ["redshift", "-l", "55.75:37.62", "-m", "randr"]
# For the ending signal redshift must hold a tint whatever the time of day:
# at its day temperature of 6500 K it would have nothing to fade.
REDSHIFT_TINTED = REDSHIFT + ["-t", "4500:4500"]
# The same without its fades (-r): it puts the ramp back at once when ended.
REDSHIFT_TINTED_NO_FADE = REDSHIFT_TINTED + ["-r"]
CLK_TCK = os.sysconf("SC_CLK_TCK")

# A complete Settings.ini: every key of the three persisted windows. The
# program stops loading a window at an option, check box or slider whose key
# is missing (with its message box), so a measured start gets every key.
SETTINGS_FORM = [
    ("Text_brightness", "0"), ("Text_contrast", "0"), ("Text_cityname", "Москва"),
    ("Text_longitude", "37,62"), ("Text_time_zone", "+3"), ("Text_width", "55,75"),
    ("Slider_night_brightness", "0"), ("Slider_night_contrast", "0"),
    ("Slider_evening_brightness", "0"), ("Slider_evening_contrast", "0"),
    ("Slider_day_brightness", "0"), ("Slider_day_contrast", "0"),
    ("Slider_morning_brightness", "0"), ("Slider_morning_contrast", "0"),
    ("Combo_monitor_contrast_candel", "Контрастность"),
    ("Combo_monitor_brightness_candel", "Яркость"), ("Text_persent", "1"),
    ("Option_monitor_crt", "False"), ("Option_monitor_lcd", "False"),
    ("Check_monitor_up", "0"), ("Option_intensity_office", "False"),
    ("Option_intensity_lamp", "False"), ("Option_intensity_chandelier", "False"),
    ("Option_artificial_close", "False"), ("Option_artificial_far", "False"),
    ("Option_artificial_off", "False"), ("Option_natural_off", "False"),
    ("Option_natural_far", "False"), ("Option_natural_close", "False"),
]

# A room, a monitor and a place (Moscow) described completely, with the period
# values they give: the scheduler has everything it needs.
COMPLETE_ROOM = {
    "Option_natural_far": "True", "Option_artificial_far": "True",
    "Option_intensity_chandelier": "True", "Option_monitor_lcd": "True",
    "Combo_monitor_brightness_candel": "300:1", "Combo_monitor_contrast_candel": "500:1",
    "Slider_morning_brightness": "58", "Slider_morning_contrast": "87",
    "Slider_day_brightness": "75", "Slider_day_contrast": "91",
    "Slider_evening_brightness": "64", "Slider_evening_contrast": "92",
    "Slider_night_brightness": "42", "Slider_night_contrast": "83",
}

CORRECT_FORM = [
    ("contrast_natural_off", "5"), ("brightness_natural_off", "25"),
    ("contrast_natural_far", "3"), ("brightness_natural_far", "10"),
    ("contrast_natural_close", "0"), ("brightness_natural_close", "0"),
    ("contrast_artificial_off", "5"), ("brightness_artificial_off", "25"),
    ("contrast_artificial_far", "3"), ("brightness_artificial_far", "10"),
    ("contrast_artificial_close", "1"), ("brightness_artificial_close", "3"),
    ("contrast_intensity_chandelier", "3"), ("brightness_intensity_chandelier", "5"),
    ("contrast_intensity_lamp", "4"), ("brightness_intensity_lamp", "9"),
    ("contrast_intensity_office", "0"), ("brightness_intensity_office", "0"),
]


def settings_file(automatic, brightness, contrast, room=None, enabled=True):
    """Enabled (or not), in automatic or manual mode, the manual sliders at
    brightness and contrast, the settings window holding room (or its initial
    values)."""
    main = [("Check_settings_opened", "1"), ("Option_automatic_mode", str(automatic)),
            ("Check_site", "0"), ("Check_autoload", "0"),
            ("Check_enabled", "1" if enabled else "0"),
            ("Option_manual_mode", str(not automatic)), ("Slider_brightness", str(brightness)),
            ("Slider_contrast", str(contrast))]
    room = room or {}
    lines = ["[Main_form]"] + ["Main_form_%s=%s" % kv for kv in main]
    lines += ["[Settings_form]"] + ["Settings_form_%s=%s" % (k, room.get(k, v))
                                    for k, v in SETTINGS_FORM]
    lines += ["[Correct_form]"] + ["Correct_form_Text_%s=%s" % kv for kv in CORRECT_FORM]
    lines += ["[Program_Settings]", "Form_Left=1500", "Form_Top=1500"]
    return "\n".join(lines) + "\n"


def manual_settings(brightness, contrast):
    return settings_file(False, brightness, contrast)


def automatic_settings():
    return settings_file(True, 100, 100, COMPLETE_ROOM)


def settings_window_settings():
    """Automatic mode (whose main window offers "Настройки") switched off, so
    that no scheduler runs, with a complete room: opening the settings window
    asks nothing and derives every period."""
    return settings_file(True, 100, 100, COMPLETE_ROOM, enabled=False)


def log(*args):
    print("  ", *args, file=sys.stderr, flush=True)


class Tools:
    def __init__(self, build, other=None):
        self.build = build
        self.glazolad = os.path.join(build, "glazolad")
        self.guardian = os.path.join(build, "glazolad-guardian")
        # Another build of the program, measured beside this one: a folder
        # with its glazolad (and its guardian when it has one).
        self.other = other and (os.path.join(other, "glazolad"),
                                os.path.join(other, "glazolad-guardian"))
        self.cli = os.path.join(build, "glazolad-cli")
        bench = os.path.join(build, "bench")
        self.baseline = os.path.join(bench, "baseline_qt")
        self.bare = os.path.join(bench, "bare_qt")
        self.poll_bench = os.path.join(bench, "settings_poll_bench")
        self.layout_probe = os.path.join(build, "tests", "e2e", "layout_probe")
        self.paint_watch = os.path.join(bench, "paint_watch")
        self.ramp_watch = os.path.join(bench, "ramp_watch")
        self.gamma_record = os.path.join(bench, "gamma_record")
        self.ramp_bench = os.path.join(bench, "ramp_bench")

    def reset_ramp(self):
        subprocess.run([self.cli, "reset"], check=True, capture_output=True)


# ---------------------------------------------------------------- /proc


def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    return text[text.rindex(")") + 2:].split()


def alive(pid):
    fields = stat_fields(pid)
    return fields is not None and fields[0] not in ("Z", "X")


def process_tree(root, extra_exes=()):
    """root and every process descended from it, and any process whose
    executable is one of extra_exes (a helper that detached itself)."""
    children = {}
    found = set()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        fields = stat_fields(pid)
        if fields is None:
            continue
        children.setdefault(int(fields[1]), []).append(pid)
        if extra_exes:
            try:
                if os.readlink("/proc/%d/exe" % pid) in extra_exes:
                    found.add(pid)
            except OSError:
                pass
    todo = [root]
    while todo:
        pid = todo.pop()
        if pid in found and pid != root:
            continue
        found.add(pid)
        todo.extend(children.get(pid, []))
    return {pid for pid in found if stat_fields(pid) is not None}


def cpu_sample(pids):
    """{pid: (utime + stime in clock ticks, run time of its threads in ns)}.
    The ticks are /proc/PID/stat's (threads included, 10 ms each); the
    nanoseconds are the scheduler's own account (/proc/PID/task/*/schedstat),
    fine enough for a program that is idle."""
    sample = {}
    for pid in pids:
        fields = stat_fields(pid)
        if fields is None:
            continue
        ticks = int(fields[11]) + int(fields[12])
        ns = 0
        try:
            for task in os.listdir("/proc/%d/task" % pid):
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    ns += int(f.read().split()[0])
        except (OSError, ValueError):
            pass
        sample[pid] = (ticks, ns)
    return sample


def cpu_delta(before, after):
    ticks = sum(t - before.get(p, (0, 0))[0] for p, (t, _) in after.items())
    ns = sum(n - before.get(p, (0, 0))[1] for p, (_, n) in after.items())
    return ticks, ns


def memory_kb(pid):
    """{"Pss", "Rss", "Private", "PrivateDirty"} of /proc/PID/smaps_rollup in
    KiB; Private is Private_Clean + Private_Dirty, the pages no other process
    shares; PrivateDirty alone is the pages the process has written itself
    (its heap, its stacks, the relocated data of its libraries), the one
    figure that does not depend on what else maps the same files."""
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[2] == "kB":
                fields[words[0].rstrip(":")] = int(words[1])
    return {"Pss": fields["Pss"], "Rss": fields["Rss"],
            "Private": fields["Private_Clean"] + fields["Private_Dirty"],
            "PrivateDirty": fields["Private_Dirty"]}


def dirty_by_mapping(pid):
    """Private_Dirty of /proc/PID/smaps in KiB by what is mapped: a file's
    base name (a library, the program), "[heap]", "[stack]", or "anonymous"
    for the other anonymous mappings (malloc's arenas, thread stacks, the
    toolkit's shared images)."""
    totals = {}
    name = None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if "-" in words[0] and len(words) >= 5 and not words[0].endswith(":"):
                path = words[5] if len(words) >= 6 else ""
                if path.startswith("["):
                    name = path if path in ("[heap]", "[stack]") else "anonymous"
                elif path:
                    name = os.path.basename(path)
                else:
                    name = "anonymous"
            elif words[0] == "Private_Dirty:":
                totals[name] = totals.get(name, 0) + int(words[1])
    return {k: v for k, v in totals.items() if v}


def pss_kb(pid):
    return memory_kb(pid)["Pss"]


def qt_processes():
    """How many processes on the machine map Qt's widget library: a page
    shared with them counts only in part towards a process's PSS."""
    count = 0
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/maps" % name) as f:
                if "libQt6Widgets" in f.read():
                    count += 1
        except OSError:
            pass
    return count


# ---------------------------------------------------------------- programs


class Watched:
    """A windowed program started through paint_watch, which times it to its
    window painted and then waits for it to end."""

    def __init__(self, tools, argv, title, cwd, env, save=False):
        self.tools = tools
        self.folder = cwd
        # The window's pixels as first painted, when asked for.
        self.shot = os.path.join(cwd, "window.ppm") if save else None
        self.errors = open(os.path.join(cwd, "stderr.log"), "w")
        # The program's start, as the idle measurement dates its wake-ups.
        self.started = time.monotonic()
        self.watch = subprocess.Popen(
            [tools.paint_watch, "--title", title, "--timeout", "20"] +
            (["--save", self.shot] if save else []) + ["--"] + argv,
            cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.pid = None
        self.mapped_ms = self.painted_ms = self.cpu_at_paint_ms = None
        self.area = None  # (x, y, width, height) on the screen
        for line in self.watch.stdout:
            words = line.split()
            if words[0] == "pid":
                self.pid = int(words[1])
            elif words[0] == "mapped":
                self.mapped_ms = int(words[1]) / 1e6
                w, h, x, y = (int(v) for v in re.match(r"(\d+)x(\d+)([+-]\d+)([+-]\d+)",
                                                       words[3]).groups())
                self.area = (x, y, w, h)
            elif words[0] == "painted":
                self.painted_ms = int(words[1]) / 1e6
                # The processor time the program has used by now: what its
                # start cost it, read within a millisecond or so of the paint.
                self.cpu_at_paint_ms = cpu_sample([self.pid]).get(self.pid, (0, 0))[1] / 1e6
                break
            elif words[0] == "timeout":
                # A window that never comes or never paints: say what the
                # program was doing, then make the run again.
                state = stat_fields(self.pid)[0] if self.pid and stat_fields(self.pid) else "?"
                stack = ""
                if self.pid and state not in ("?", "Z") and shutil.which("gdb"):
                    trace = subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-ex", "bt 12"],
                                           capture_output=True, text=True, timeout=60).stdout
                    stack = " ".join(l.split(" in ")[-1].split(" (")[0] for l in
                                     trace.splitlines() if l.startswith("#"))
                self.kill()
                raise Interrupted("%s: no painted window (%s; process state %s%s)"
                                  % (argv[0], line.strip(), state,
                                     "; main thread: " + stack if stack else ""))

    def stop(self, sig=signal.SIGTERM, patience=15.0):
        """Ends the program with sig; SIGKILL after patience seconds. True
        when it ended by itself."""
        if self.pid and alive(self.pid):
            os.kill(self.pid, sig)
        try:
            self.watch.wait(timeout=patience)
            return True
        except subprocess.TimeoutExpired:
            self.kill()
            return False
        finally:
            self.errors.close()

    def kill(self):
        if self.pid and alive(self.pid):
            os.kill(self.pid, signal.SIGKILL)
        self.watch.wait()
        self.errors.close()


def program_env(folder):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "xcb"
    # Nothing of the host's own desktop configuration: autostart entries and
    # any configuration go to the run's own folder.
    env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    env["XDG_RUNTIME_DIR"] = os.path.join(folder, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def start_glazolad(tools, settings, save=False, program=None):
    """The program copied into a folder of its own with its Settings.ini (it
    keeps the file beside itself when the folder is writable), the guardian
    beside it when the build has one. program: (glazolad, guardian) of
    another build instead of this one's."""
    glazolad, guardian = program or (tools.glazolad, tools.guardian)
    folder = tempfile.mkdtemp(prefix="glazolad-measure-")
    shutil.copy2(glazolad, os.path.join(folder, "glazolad"))
    if os.path.exists(guardian):
        shutil.copy2(guardian, os.path.join(folder, "glazolad-guardian"))
    with open(os.path.join(folder, "Settings.ini"), "w", encoding="utf-8") as f:
        f.write(settings)
    # The copies' pages are dirty in the page cache until they are written
    # back, and a dirty page of a file mapped by one process counts as that
    # process's Private_Dirty: written back first, the program's own file
    # counts as the yardsticks' (run from the build folder) does.
    for name in ("glazolad", "glazolad-guardian"):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            fd = os.open(path, os.O_RDONLY)
            try:
                os.fsync(fd)
            finally:
                os.close(fd)
    return Watched(tools, [os.path.join(folder, "glazolad")], MAIN_TITLE, folder,
                   program_env(folder), save)


def start_baseline(tools):
    folder = tempfile.mkdtemp(prefix="baseline-measure-")
    return Watched(tools, [tools.baseline], BASELINE_TITLE, folder, program_env(folder))


def start_bare(tools, tick_ms=None):
    folder = tempfile.mkdtemp(prefix="baseline-measure-")
    argv = [tools.bare] + (["--tick", str(tick_ms)] if tick_ms else [])
    return Watched(tools, argv, BARE_TITLE, folder, program_env(folder))


_layout = None


def main_window_layout(tools):
    """Where each control of the main window lies in it, from
    tests/e2e/layout_probe (the same windows on the same display)."""
    global _layout
    if _layout is None:
        out = subprocess.run([tools.layout_probe], check=True, capture_output=True, text=True,
                             env=dict(os.environ, QT_QPA_PLATFORM="xcb"), timeout=60).stdout
        _layout = json.loads(out)["Main_form"]
    return _layout


def open_settings_window(tools, subject, patience=10.0):
    """Clicks the main window's "Настройки" and waits for the settings
    window; the pointer then leaves both windows."""
    x, y, w, h = main_window_layout(tools)["Command_settings"]
    # paint_watch reports the client area; the layout is relative to it.
    sx, sy = subject.area[0] + x + w // 2, subject.area[1] + y + h // 2
    subprocess.run(["xdotool", "mousemove", str(sx), str(sy), "click", "1"], check=True)
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^%s$" % SETTINGS_TITLE], capture_output=True, text=True).stdout
        if found.strip():
            subprocess.run(["xdotool", "mousemove", "1279", "0"], check=True)
            return
        time.sleep(0.1)
    raise RuntimeError("the settings window did not open")


class Redshift:
    def __init__(self, argv):
        self.folder = tempfile.mkdtemp(prefix="redshift-measure-")
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=self.folder, env=program_env(self.folder),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid

    def stop(self, sig=signal.SIGTERM, patience=15.0):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            self.process.wait(timeout=patience)
            return True
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return False


def cleanup(subject):
    folder = getattr(subject, "folder", None)
    if folder and os.path.basename(folder).startswith(
            ("glazolad-measure-", "baseline-measure-", "redshift-measure-")):
        shutil.rmtree(folder, ignore_errors=True)


# ---------------------------------------------------------------- ramps


class RampWatch:
    """bench/ramp_watch, started while the ramp is not neutral."""

    def __init__(self, tools, timeout=15.0):
        self.process = subprocess.Popen([tools.ramp_watch, "--timeout", str(timeout)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        ready = self.process.stdout.readline().split()
        if not ready or ready[0] != "ready":
            raise RuntimeError("ramp_watch did not start")
        self.neutral_at_start = ready[2] == "neutral"

    def result(self, patience=20.0):
        """(time the ramp became neutral in ns or None, [key press times], gap µs)."""
        out, _ = self.process.communicate(timeout=patience)
        keys, neutral, gap = [], None, None
        for line in out.splitlines():
            words = line.split()
            if words[0] == "key":
                keys.append(int(words[1]))
            elif words[0] == "neutral":
                neutral = int(words[1])
                gap = int(words[3].split("=")[1])
        return neutral, keys, gap


def wait_not_neutral(tools, patience=15.0):
    """Waits for a non-neutral ramp on the display; gives a RampWatch started
    on it."""
    deadline = time.monotonic() + patience
    while True:
        watch = RampWatch(tools)
        if not watch.neutral_at_start:
            return watch
        watch.process.kill()
        watch.process.wait()
        if time.monotonic() > deadline:
            raise RuntimeError("the ramp stayed neutral")
        time.sleep(0.2)


# ---------------------------------------------------------------- measurements


class Interrupted(RuntimeError):
    """The measured program ended while it was being measured, not by the
    measurement: something outside ended it. The run is made again."""


def ensure_alive(subject, what):
    if alive(subject.pid):
        return
    how = ""
    if isinstance(subject, Watched):
        # paint_watch tells how the program ended; the program's own words
        # are in its stderr.log.
        try:
            rest = subject.watch.communicate(timeout=5)[0]
            how = " (%s)" % " ".join(rest.split())
        except subprocess.TimeoutExpired:
            pass
        try:
            with open(os.path.join(subject.folder, "stderr.log"), errors="replace") as f:
                said = [line.strip() for line in f if "XDG_RUNTIME_DIR" not in line]
            if said:
                how += " saying: " + " | ".join(said[-5:])
        except OSError:
            pass
    elif isinstance(subject, Redshift):
        how = " (ended %s)" % subject.process.poll()
    raise Interrupted("%d ended during %s%s" % (subject.pid, what, how))


def retrying(one, what, interruptions, attempts=3):
    """one()'s figures; a run interrupted from outside is made again, up to
    attempts times, and counted in interruptions."""
    for attempt in range(attempts):
        try:
            return one()
        except Interrupted as e:
            interruptions.append("%s: %s" % (what, e))
            log("interrupted, again:", what, e)
    raise RuntimeError("%s: interrupted %d times" % (what, attempts))


def measure_start(tools, runs, settle, interruptions, pss_patience=10.0):
    """Start to first paint and memory of the program and of the baseline, in
    turn, after one start of each that is not counted (it fills the page
    cache); and of the other build of the program when there is one."""

    def one(name):
        tools.reset_ramp()
        subject = {"baseline": lambda: start_baseline(tools),
                   "bare": lambda: start_bare(tools),
                   "glazolad": lambda: start_glazolad(tools, manual_settings(50, 50)),
                   "other": lambda: start_glazolad(tools, manual_settings(50, 50),
                                                   program=tools.other)}[name]()
        try:
            time.sleep(settle)
            # PSS alone: other helpers' Qt programs on the same machine take
            # their shares of the Qt pages. Wait a while for a moment when
            # the measured program is the only one, else take the reading
            # with the fewest others.
            best = None
            deadline = time.monotonic() + pss_patience
            while True:
                ensure_alive(subject, "the start measurement")
                sharing = qt_processes()
                try:
                    memory = memory_kb(subject.pid)
                except OSError:
                    ensure_alive(subject, "the start measurement")
                    raise
                if best is None or sharing < best[0]:
                    best = (sharing, memory)
                if sharing <= 1 or time.monotonic() > deadline:
                    break
                time.sleep(0.25)
            sharing, memory = best
            dirty = dirty_by_mapping(subject.pid)
            tree = process_tree(subject.pid, {os.path.join(subject.folder, "glazolad-guardian")})
            helpers = sum(pss_kb(p) for p in tree - {subject.pid})
            ensure_alive(subject, "the start measurement")
            return {"mapped_ms": subject.mapped_ms, "painted_ms": subject.painted_ms,
                    "cpu_to_paint_ms": subject.cpu_at_paint_ms, "pss_kb": memory["Pss"], "rss_kb": memory["Rss"],
                    "private_kb": memory["Private"],
                    "private_dirty_kb": memory["PrivateDirty"], "dirty_by_mapping": dirty,
                    "helpers_pss_kb": helpers,
                    "qt_processes": sharing}
        finally:
            subject.stop()
            cleanup(subject)

    names = ["bare", "baseline", "glazolad"] + (["other"] if tools.other else [])
    result = {name: [] for name in names}
    for run in range(runs + 1):
        # Interleaved, in an order that turns with the run: each run's
        # ratios compare programs measured within seconds of each other.
        turn = run % len(names)
        for name in names[turn:] + names[:turn]:
            figures = retrying(lambda: one(name), name + " start", interruptions)
            if run > 0:
                result[name].append(figures)
                log(name, "start", figures)
    return result


def thread_switches(pids):
    """{(pid, tid): (process name, thread name, context switches)}: the
    voluntary and the involuntary switches of every thread of the processes,
    each a time the thread was put to run."""
    found = {}
    for pid in pids:
        try:
            process = os.path.basename(os.readlink("/proc/%d/exe" % pid))
            tasks = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for task in tasks:
            name, switches = "?", 0
            try:
                with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                    for line in f:
                        if line.startswith("Name:"):
                            name = line.split(None, 1)[1].strip()
                        elif line.startswith(("voluntary_ctxt_switches",
                                              "nonvoluntary_ctxt_switches")):
                            switches += int(line.split()[1])
            except (OSError, ValueError):
                continue
            found[(pid, int(task))] = (process, name, switches)
    return found


def watch_wakeups(pids, seconds, started, dated=True, step=0.25):
    """Reads every thread's context switches each step for seconds: the
    wake-ups of all the processes, by process, and when dated each one dated
    (seconds since the program's start) with the thread it woke: [[time,
    "process/thread", count], ...]. A thread that ends within the period
    keeps the wake-ups it was last seen with."""
    before = previous = thread_switches(pids)
    last_seen = dict(before)
    moments = []
    t0 = time.monotonic()
    while True:
        left = seconds - (time.monotonic() - t0)
        if left <= 0:
            break
        time.sleep(min(step, left))
        now = time.monotonic()
        current = thread_switches(pids)
        for key, (process, name, switches) in current.items():
            woke = switches - previous.get(key, (process, name, 0))[2]
            if woke > 0 and dated:
                moments.append([round(now - started, 2), "%s/%s" % (process, name), woke])
        previous = current
        last_seen.update(current)
    by_process = {}
    for key, (process, _, switches) in last_seen.items():
        by_process[process] = (by_process.get(process, 0) + switches
                               - before.get(key, (process, "", 0))[2])
    return by_process, moments


def measure_idle(tools, xvfb_pid, runs, seconds, settle, interruptions):
    """CPU of each subject's processes and of the X server over an idle
    period, the subjects in turn."""
    subjects = {
        "glazolad_manual": lambda: start_glazolad(tools, manual_settings(50, 50)),
        "glazolad_automatic": lambda: start_glazolad(tools, automatic_settings()),
        "redshift": lambda: Redshift(REDSHIFT),
        "glazolad_settings_open": lambda: start_glazolad(tools, settings_window_settings()),
        "bare_tick30": lambda: start_bare(tools, 30),
        # What the toolkit does at rest by itself: a bare window with a tray
        # icon, no timer of its own.
        "bare": lambda: start_bare(tools),
    }
    if tools.other:
        subjects["other_manual"] = lambda: start_glazolad(tools, manual_settings(50, 50),
                                                          program=tools.other)
        subjects["other_automatic"] = lambda: start_glazolad(tools, automatic_settings(),
                                                             program=tools.other)
    if not os.path.exists(tools.layout_probe):
        log("no layout_probe in this build: the settings window's idle is not measured")
        del subjects["glazolad_settings_open"]

    def one(name):
        tools.reset_ramp()
        # The pointer off every window (the server puts it at the screen's
        # centre), in the corner away from trayer's.
        subprocess.run(["xdotool", "mousemove", "1279", "0"], check=True)
        subject = subjects[name]()
        guardian = {os.path.join(subject.folder, "glazolad-guardian")}
        try:
            if name == "glazolad_settings_open":
                time.sleep(1.0)
                open_settings_window(tools, subject)
                # Left alone: past the time after which a focused field's
                # cursor stops blinking (10 s after the click).
                time.sleep(max(0.0, 11.0 - settle))
            time.sleep(settle)
            ensure_alive(subject, "the idle measurement")
            tree = process_tree(subject.pid, guardian)
            before, x_before = cpu_sample(tree), cpu_sample([xvfb_pid])
            t0 = time.monotonic()
            # A program that ticks all the time is counted, not dated.
            by_process, moments = watch_wakeups(
                tree, seconds, subject.started,
                dated=name not in ("glazolad_settings_open", "bare_tick30"))
            tree = process_tree(subject.pid, guardian)
            after, x_after = cpu_sample(tree), cpu_sample([xvfb_pid])
            wall = time.monotonic() - t0
            ensure_alive(subject, "the idle measurement")
        finally:
            subject.stop()
            cleanup(subject)
        ticks, ns = cpu_delta(before, after)
        x_ticks, x_ns = cpu_delta(x_before, x_after)
        woken = sum(by_process.values())
        return {"wall_s": wall, "processes": len(tree), "cpu_ticks": ticks, "cpu_ns": ns,
                "x_ticks": x_ticks, "x_ns": x_ns, "wakeups": woken,
                "wakeups_per_s": woken / wall, "wakeups_by_process": by_process,
                "from_s": round(t0 - subject.started, 2), "wakeup_moments": moments}

    result = {name: [] for name in subjects}
    for _ in range(runs):
        for name in subjects:
            figures = retrying(lambda: one(name), name + " idle", interruptions)
            result[name].append(figures)
            log(name, "idle", figures)
    return result


def measure_hotkey(tools, runs, settle, interruptions):
    """ESC + D to the neutral ramp: the program enabled in manual mode at
    50/50, xdotool presses Escape and then D, ramp_watch sees the key presses
    as any client does and reads the ramp back until it is neutral."""

    def one():
        tools.reset_ramp()
        subject = start_glazolad(tools, manual_settings(50, 50))
        try:
            time.sleep(settle)
            watch = wait_not_neutral(tools)
            ensure_alive(subject, "ESC + D")
            spawned = time.monotonic_ns()
            subprocess.run(["xdotool", "keydown", "Escape", "keydown", "d"], check=True)
            neutral, keys, gap = watch.result()
            subprocess.run(["xdotool", "keyup", "d", "keyup", "Escape"], check=True)
            ensure_alive(subject, "ESC + D")
        finally:
            subject.stop()
            cleanup(subject)
        if neutral is None:
            raise RuntimeError("ESC + D: the ramp did not become neutral")
        pressed = [k for k in keys if k <= neutral]
        if len(pressed) < 2:
            raise RuntimeError("ESC + D: the key presses were not seen")
        return {"from_key_ms": (neutral - pressed[-1]) / 1e6,
                "from_xdotool_ms": (neutral - spawned) / 1e6, "resolution_us": gap}

    result = []
    for _ in range(runs):
        figures = retrying(one, "ESC + D", interruptions)
        result.append(figures)
        log("hotkey", figures)
    return result


def measure_sigterm(tools, runs, redshift_runs, settle, redshift_settle, interruptions):
    """SIGTERM to the neutral ramp: the program at 50/50, redshift tinted,
    with its fade (its default) and without it (-r), in turn."""

    def one(name):
        tools.reset_ramp()
        if name == "glazolad":
            subject = start_glazolad(tools, manual_settings(50, 50))
            time.sleep(settle)
        elif name == "redshift":
            subject = Redshift(REDSHIFT_TINTED)
            time.sleep(redshift_settle)  # its fade-in at start
        else:
            subject = Redshift(REDSHIFT_TINTED_NO_FADE)
            time.sleep(settle)
        try:
            watch = wait_not_neutral(tools)
            ensure_alive(subject, "the SIGTERM measurement")
            sent = time.monotonic_ns()
            os.kill(subject.pid, signal.SIGTERM)
            neutral, _, gap = watch.result()
            ended = subject.stop(patience=15.0)
            ended_ms = (time.monotonic_ns() - sent) / 1e6
        finally:
            subject.stop(signal.SIGKILL)
            cleanup(subject)
        if neutral is None:
            raise RuntimeError(name + ": SIGTERM left the ramp non-neutral")
        return {"neutral_ms": (neutral - sent) / 1e6, "ended_by_itself": ended,
                "ended_within_ms": ended_ms, "resolution_us": gap}

    result = {"glazolad": [], "redshift_no_fade": [], "redshift": []}
    for run in range(runs):
        for name in result:
            # redshift's fade takes seconds: fewer runs of it.
            if name == "redshift" and run >= redshift_runs:
                continue
            figures = retrying(lambda: one(name), name + " SIGTERM", interruptions)
            result[name].append(figures)
            log(name, "sigterm", figures)
    return result


def measure_ramp_bench(tools, repetitions):
    """bench/ramp_bench's two loads on this display: through the display
    service, and the bare RandR request of a precomputed ramp."""
    out = subprocess.run(
        [tools.ramp_bench, "--benchmark_filter=BM_LoadRampThroughService|BM_BareRandrSet",
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json",
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_min_time=0.5"], check=True, capture_output=True, text=True).stdout
    runs = {}
    gamma_size = None
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            factor = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            runs.setdefault(b["run_name"], []).append(b["real_time"] * factor)
            gamma_size = b.get("gamma_size", gamma_size)
    log("ramp_bench", {k: statistics.median(v) for k, v in runs.items()})
    return {"service_us": runs["BM_LoadRampThroughService"], "bare_us": runs["BM_BareRandrSet"],
            "gamma_size": gamma_size}


def measure_poll_bench(tools, repetitions):
    """One tick of the settings window's poll, its own work (no wake-up), in
    nanoseconds, at rest and after a new text."""
    out = subprocess.run(
        [tools.poll_bench, "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_format=json", "--benchmark_min_time=0.2"],
        check=True, capture_output=True, text=True, env=dict(os.environ,
                                                             QT_QPA_PLATFORM="offscreen")).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            factor = {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            runs.setdefault(b["run_name"], []).append(b["cpu_time"] * factor)
    log("settings_poll_bench", {k: statistics.median(v) for k, v in runs.items()})
    return {"at_rest_ns": runs["BM_SettingsPollTickAtRest"],
            "new_text_ns": runs["BM_SettingsPollTickAfterAnIncompleteText"]}


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM as paint_watch saves it."""
    with open(path, "rb") as f:
        data = f.read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    width, height = (int(v) for v in size.split())
    return width, height, pixels


def brightness_thumb(subject):
    """The screen point of the brightness slider's thumb on the main window as
    first painted: the main window's two sliders show their filled part in
    the highlight colour up to the thumb, brightness above contrast."""
    width, height, pixels = read_ppm(subject.shot)
    bands = []  # [first row, last row, end of the fill]
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        fill = [x for x in range(width)
                if row[3 * x + 2] > row[3 * x] + 60 and row[3 * x + 2] > row[3 * x + 1] + 20]
        if len(fill) < 20:
            continue
        if bands and bands[-1][1] == y - 1:
            bands[-1][1] = y
            bands[-1][2] = max(bands[-1][2], fill[-1])
        else:
            bands.append([y, y, fill[-1]])
    if len(bands) < 2:
        raise RuntimeError("drag: the sliders were not found on the main window")
    first, last, end = bands[0]
    x0, y0 = subject.area[0], subject.area[1]
    return x0 + end + 7, y0 + (first + last) // 2


def crtc_count(tools):
    out = subprocess.run([tools.cli, "show"], check=True, capture_output=True, text=True).stdout
    return len([line for line in out.splitlines() if "размер гаммы" in line])


def drag_figures(out, crtcs):
    """Loads and rates from gamma_record's lines of one drag."""
    press = release = None
    motions, loads = [], []
    for line in out.splitlines():
        words = line.split()
        if words[0] == "press" and press is None:
            press = int(words[1])
        elif words[0] == "release":
            release = int(words[1])
        elif words[0] == "motion" and press is not None and release is None:
            motions.append(int(words[1]))
        elif words[0] == "gamma" and press is not None:
            loads.append((int(words[1]), words[5]))
    if press is None or release is None:
        raise RuntimeError("drag: the press or the release was not seen")
    ramps = len(loads) // max(crtcs, 1)
    if ramps < 10:
        raise RuntimeError("drag: only %d ramp loads; the thumb was not where it was looked for"
                           % ramps)
    # A load of the same ramp as the one before it changes nothing on screen.
    changes = sum(1 for i in range(crtcs, len(loads)) if loads[i][1] != loads[i - crtcs][1])
    changes //= max(crtcs, 1)
    span_ms = max(loads[-1][0] - loads[0][0], 1)
    drag_ms = max(release - press, 1)
    return {"ramps": ramps, "changes": changes, "moves": len(motions), "drag_ms": drag_ms,
            "loads_ms": span_ms, "ramps_per_s": (ramps - 1) * 1000.0 / span_ms,
            "changes_per_s": changes * 1000.0 / span_ms,
            "moves_per_s": len(motions) * 1000.0 / drag_ms}


def shown_pairs(tools):
    """Each CRTC's ramp as glazolad-cli names it: (brightness, contrast), or
    None for a ramp of no pair."""
    out = subprocess.run([tools.cli, "show"], check=True, capture_output=True, text=True).stdout
    pairs = []
    for line in out.splitlines():
        if line.startswith("Способ:"):  # the backend in use, not a CRTC
            continue
        if "нейтральная" in line:
            pairs.append((100, 100))
            continue
        m = re.search(r"яркость (\d+), контрастность (\d+)", line)
        pairs.append((int(m.group(1)), int(m.group(2))) if m else None)
    return pairs


def measure_drag(tools, runs, settle, sweeps, span, step, pace, interruptions):
    """Ramp loads while the main window's brightness slider is dragged with
    the mouse: xdotool presses the thumb, moves it across, step pixels at a
    time with a pause of pace seconds after each, back and forth (an odd
    number of sweeps, so that it ends away from where it began), and
    releases it; gamma_record counts the SetCrtcGamma requests the server
    handles meanwhile, dated by the server."""
    crtcs = crtc_count(tools)

    def one():
        tools.reset_ramp()
        subject = start_glazolad(tools, manual_settings(100, 100), save=True)
        record = None
        out = ""
        # gamma_record's lines go to a file: a pipe left unread while xdotool
        # runs would fill up and hold the recording back.
        lines = tempfile.TemporaryFile("w+")
        try:
            time.sleep(settle)
            ensure_alive(subject, "the drag")
            x, y = brightness_thumb(subject)
            record = subprocess.Popen([tools.gamma_record], stdin=subprocess.PIPE, stdout=lines,
                                      stderr=subprocess.DEVNULL, text=True)
            deadline = time.monotonic() + 10
            while os.pread(lines.fileno(), 5, 0) != b"ready":
                if time.monotonic() > deadline or record.poll() is not None:
                    raise RuntimeError("gamma_record did not start")
                time.sleep(0.01)
            steps = []
            for sweep in range(sweeps):
                direction = 1 if sweep % 2 == 0 else -1
                origin = x if direction == 1 else x + span
                for i in range(step, span + 1, step):
                    steps += ["mousemove", str(origin + direction * i), str(y)]
                    if pace > 0:
                        steps += ["sleep", "%g" % pace]
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"] + steps +
                           ["mouseup", "1"], check=True)
            time.sleep(0.2)  # the last loads reach the server
            ensure_alive(subject, "the drag")
            pairs = shown_pairs(tools)
        finally:
            if record:
                record.stdin.close()  # gamma_record takes in the rest and ends
                try:
                    record.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    record.kill()
                    record.wait()
                lines.seek(0)
                out = lines.read()
            lines.close()
            subject.stop()
            cleanup(subject)
        if not pairs or any(p is None or p[1] != 100 or p[0] <= 100 for p in pairs):
            raise RuntimeError("drag: the brightness slider did not end moved up: %s" % pairs)
        figures = drag_figures(out, crtcs)
        figures["ended_at"] = pairs[0]
        return figures

    result = []
    for _ in range(runs):
        figures = retrying(one, "drag", interruptions)
        result.append(figures)
        log("drag", figures)
    return result


# Where the program's start goes: the program's own steps, and Qt's and the
# dynamic linker's work that every Qt program does.
PROFILED = [
    ("glazolad::ui::MainForm::MainForm", "main window built"),
    ("glazolad::ui::MainForm::Form_Load", "main window's load step, before the first paint"),
    ("glazolad::ui::MainForm::restOfStart", "the rest of the start, after the first paint"),
    ("glazolad::ui::SettingsForm::SettingsForm", "settings window built (hidden)"),
    ("glazolad::ui::Settings", "settings file read into the windows"),
    ("glazolad::ui::CorrectForm::CorrectForm", "correction window built (hidden)"),
    ("glazolad::ui::HelpForm::HelpForm", "help window built (hidden)"),
    ("glazolad::ui::AboutForm::AboutForm", "about window built (hidden)"),
    ("glazolad::ui::ChooseCityForm::ChooseCityForm", "city chooser built (hidden)"),
    ("glazolad::ui::programIcon", "program icon drawn"),
    ("glazolad::startGuardian", "guardian started"),
    ("QGuiApplicationPrivate::createPlatformIntegration", "Qt's connection to the display"),
    ("_dl_start", "dynamic linking at exec"),
]


def measure_profile(tools, seconds=1.5):
    """Shares of the program's main thread's processor time during its first
    seconds, by step, from a perf profile of one start (perf's call graphs
    from DWARF, since Qt is built without frame pointers). None without perf."""
    if not shutil.which("perf"):
        return None
    tools.reset_ramp()
    folder = tempfile.mkdtemp(prefix="glazolad-measure-")
    for name in ("glazolad", "glazolad-guardian"):
        if os.path.exists(os.path.join(tools.build, name)):
            shutil.copy2(os.path.join(tools.build, name), os.path.join(folder, name))
    with open(os.path.join(folder, "Settings.ini"), "w", encoding="utf-8") as f:
        f.write(manual_settings(50, 50))
    data = os.path.join(folder, "perf.data")
    perf = subprocess.Popen(["perf", "record", "-q", "-F", "10000", "--call-graph", "dwarf,16384",
                             "-o", data, os.path.join(folder, "glazolad")], cwd=folder,
                            env=program_env(folder), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    try:
        with open("/proc/%d/task/%d/children" % (perf.pid, perf.pid)) as f:
            program = int(f.read().split()[0])
        os.kill(program, signal.SIGTERM)
    except (OSError, IndexError, ValueError):
        pass
    try:
        perf.wait(timeout=20)
    except subprocess.TimeoutExpired:
        perf.kill()
        perf.wait()
    report = subprocess.run(["perf", "report", "-i", data, "--children", "--comm", "glazolad",
                             "--percentage", "relative", "--sort", "sym", "-g", "none",
                             "--stdio"], capture_output=True, text=True).stdout
    shutil.rmtree(folder, ignore_errors=True)
    shares = {}
    for line in report.splitlines():
        words = line.split(None, 3)
        if len(words) == 4 and words[0].endswith("%") and words[2] == "[.]":
            symbol = words[3].replace(" (inlined)", "").strip()
            for wanted, _ in PROFILED:
                if symbol == wanted and wanted not in shares:
                    shares[wanted] = float(words[0].rstrip("%"))
    result = [{"symbol": sym, "step": step, "percent": shares.get(sym, 0.0)}
              for sym, step in PROFILED]
    log("profile", {r["step"]: r["percent"] for r in result})
    return result


def describe_machine(tools):
    def first(cmd):
        try:
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=10)
            return (r.stdout + r.stderr).strip().splitlines()[0]
        except (OSError, IndexError, subprocess.TimeoutExpired):
            return "?"

    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return {
        "date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
        "commit": first(["git", "-C", os.path.dirname(os.path.abspath(__file__)), "describe",
                         "--always", "--dirty"]),
        "cpu": model, "cpus": os.cpu_count(), "load": os.getloadavg(),
        "kernel": os.uname().release,
        "qt": first(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"]),
        "redshift": first(["redshift", "-V"]),
        "xvfb": first(["dpkg-query", "-W", "-f=${Version}", "xvfb"]),
        "guardian": os.path.exists(tools.guardian),
    }


PARTS = ("bench", "start", "profile", "hotkey", "sigterm", "drag", "idle")


def main():
    # Ended from outside: the programs being measured are stopped on the way
    # out (the finally blocks), and the log says why.
    def ended(number, frame):
        raise SystemExit("measure_run.py: %s at %s" % (signal.Signals(number).name,
                                                       time.strftime("%H:%M:%S")))

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, ended)
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--xvfb-pid", type=int, required=True)
    parser.add_argument("--json", required=True, help="where the raw figures go")
    parser.add_argument("--idle-seconds", type=float, default=60)
    parser.add_argument("--idle-runs", type=int, default=3)
    parser.add_argument("--runs", type=int, default=7, help="runs of the quick measurements")
    parser.add_argument("--redshift-runs", type=int, default=3)
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds between a window painted and its measurement")
    parser.add_argument("--idle-settle", type=float, default=6.0,
                        help="seconds between a start and the idle period (redshift fades in)")
    parser.add_argument("--only", default=",".join(PARTS))
    parser.add_argument("--other", help="another build's folder, its start measured beside")
    args = parser.parse_args()

    tools = Tools(os.path.abspath(args.build), args.other and os.path.abspath(args.other))
    only = args.only.split(",")
    raw = {"machine": describe_machine(tools),
           "settings": {k: v for k, v in vars(args).items() if k not in ("build", "json")}}
    if tools.other:
        raw["other_build"] = args.other
    interruptions = raw["interruptions"] = []
    if not os.path.exists(tools.glazolad):
        raise SystemExit("no %s: build the program first" % tools.glazolad)
    if "bench" in only:
        print("== ramp_bench", file=sys.stderr)
        raw["ramp_bench"] = measure_ramp_bench(tools, max(args.runs, 5))
        if os.path.exists(tools.poll_bench):
            raw["poll_bench"] = measure_poll_bench(tools, max(args.runs, 5))
    if "start" in only:
        print("== start to first paint, PSS", file=sys.stderr)
        raw["start"] = measure_start(tools, args.runs, args.settle, interruptions)
    if "profile" in only:
        print("== where the program's start goes", file=sys.stderr)
        raw["profile"] = measure_profile(tools)
    if "hotkey" in only:
        print("== ESC + D", file=sys.stderr)
        raw["hotkey"] = measure_hotkey(tools, args.runs, args.settle, interruptions)
    if "sigterm" in only:
        print("== SIGTERM", file=sys.stderr)
        raw["sigterm"] = measure_sigterm(tools, args.runs, args.redshift_runs, args.settle,
                                         args.idle_settle, interruptions)
    if "drag" in only:
        print("== slider drag", file=sys.stderr)
        # A 1000 Hz mouse (a pause of 1 ms after each move), then as fast as
        # xdotool sends the moves.
        raw["drag"] = measure_drag(tools, args.runs, args.settle, sweeps=7, span=120, step=2,
                                   pace=0.001, interruptions=interruptions)
        raw["drag_fastest"] = measure_drag(tools, args.runs, args.settle, sweeps=7, span=120,
                                           step=2, pace=0, interruptions=interruptions)
    if "idle" in only:
        print("== idle CPU, %g s each" % args.idle_seconds, file=sys.stderr)
        raw["idle"] = measure_idle(tools, args.xvfb_pid, args.idle_runs, args.idle_seconds,
                                   args.idle_settle, interruptions)
    tools.reset_ramp()
    raw["machine"]["load_end"] = os.getloadavg()
    with open(args.json, "w", encoding="utf-8") as f:
        json.dump(raw, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
