"""Drives the real program on an X display (Xvfb -noreset in the test command):
starts it from a folder of its own with a given Settings.ini, presses keys and
clicks with xdotool, reads every CRTC's ramp back with glazolad-cli and keeps
screenshots as test artefacts."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = os.environ.get("GLAZOLAD_BUILD", "")
ARTEFACTS = os.environ.get("GLAZOLAD_ARTEFACTS", os.path.join(BUILD, "e2e-artefacts"))

# How long to wait for the program to do something a user would see, s. A
# bound, not a sleep: every wait returns as soon as its condition holds.
PATIENCE = 15.0


def run(*args, check=True, **kwargs):
    return subprocess.run(args, check=check, capture_output=True, text=True, **kwargs)


def wait_for(condition, what, patience=PATIENCE, step=0.02):
    deadline = time.monotonic() + patience
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("не дождались: " + what)
        time.sleep(step)


def xdotool(*args, check=True):
    return run("xdotool", *args, check=check).stdout.strip()


def close_window(window):
    """Closes a window as a window manager's close button would."""
    run(os.path.join(BUILD, "tests", "e2e", "wm_close"), window)


def ramps():
    """Each CRTC's ramp as glazolad-cli says it: 'neutral', (b, c) or None."""
    out = run(os.path.join(BUILD, "glazolad-cli"), "show").stdout
    result = []
    for line in out.splitlines():
        if line.startswith("Способ:"):  # the backend in use, not a CRTC
            continue
        if "нейтральная" in line:
            result.append("neutral")
            continue
        m = re.search(r"яркость (\d+), контрастность (\d+)", line)
        result.append((int(m.group(1)), int(m.group(2))) if m else None)
    return result


def set_ramp(brightness, contrast):
    run(os.path.join(BUILD, "glazolad-cli"), "set", str(brightness), str(contrast))


def screenshot(name):
    os.makedirs(ARTEFACTS, exist_ok=True)
    path = os.path.join(ARTEFACTS, name + ".png")
    run("import", "-window", "root", path)
    return path


DEFAULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "defaults.ini")


def settings_file(**values):
    """A Settings.ini as the program writes it at its first exit, with the
    given keys changed: Main_form_Slider_brightness="120", Form_Left="1500"."""
    text, section = [], None
    remaining = dict(values)
    with open(DEFAULTS, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith("["):
            section = line[1:-1]
        elif "=" in line:
            key = line.split("=", 1)[0]
            if key in remaining:
                line = key + "=" + remaining.pop(key)
        text.append(line)
    if remaining:
        raise KeyError("no such keys in the settings file: %s" % sorted(remaining))
    return "\n".join(text) + "\n"


def _root_numbers(prop):
    out = run("xprop", "-root", "-notype", prop, check=False).stdout
    head, sep, rest = out.partition("=")
    return [int(v) for v in re.findall(r"-?\d+", rest)] if sep else []


def work_area():
    """The part of the display windows may take: x, y, width, height, as the
    window manager tells it (_NET_WORKAREA, without the panels' room; the
    first desktop's, the one Qt reads); the whole display when no window
    manager tells it."""
    # The root window's size: xdotool's display geometry is the first
    # monitor's when the display has several.
    root = run("xwininfo", "-root").stdout
    width = int(re.search(r"Width: (\d+)", root).group(1))
    height = int(re.search(r"Height: (\d+)", root).group(1))
    areas = _root_numbers("_NET_WORKAREA")
    if len(areas) < 4:
        return 0, 0, width, height
    x, y, w, h = areas[:4]
    # Clipped to the display, as Qt clips each screen's.
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, width), min(y + h, height)
    if right <= left or bottom <= top:
        return 0, 0, width, height
    return left, top, right - left, bottom - top


def frame_extents(window):
    """The window manager's frame around window: left, right, top, bottom;
    zeros for none."""
    out = run("xprop", "-id", str(window), "-notype", "_NET_FRAME_EXTENTS", check=False).stdout
    head, sep, rest = out.partition("=")
    values = [int(v) for v in re.findall(r"\d+", rest)] if sep else []
    return tuple(values[:4]) if len(values) >= 4 else (0, 0, 0, 0)


def probe_screen(window=None, monitor=None):
    """The screen the layout probe lays the windows out for: the work area
    (of monitor, x, y, width, height, when given) less the window manager's
    frame around window (one of the program's windows on this display), as
    the probe's own windows have none. A window too large for its work area,
    frame and all, is laid out tighter: so the probe chooses the spacing the
    program chooses."""
    x, y, w, h = work_area()
    if monitor:
        mx, my, mw, mh = monitor
        left, top = max(x, mx), max(y, my)
        right, bottom = min(x + w, mx + mw), min(y + h, my + mh)
        x, y, w, h = left, top, right - left, bottom - top
    left, right, top, bottom = frame_extents(window) if window else (0, 0, 0, 0)
    return {"x": x, "y": y, "width": max(w - left - right, 1),
            "height": max(h - top - bottom, 1)}


_layouts = {}


def layout(window=None, monitor=None):
    """Each window's controls: {window: {control: [x, y, w, h]}} relative to
    the window (and the window's own client area as "(window)"), from the
    same windows built by tests/e2e/layout_probe, on a screen of this
    display's work area (probe_screen). window: one of the program's
    windows, whose frame the probe's screen leaves room for."""
    import json
    screen = dict(probe_screen(window, monitor), name="probe", logicalDpi=96, logicalBaseDpi=96,
                  dpr=1)
    key = json.dumps(screen, sort_keys=True)
    if key not in _layouts:
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as config:
            json.dump({"screens": [screen], "windowFrameMargins": False}, config)
        try:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen:configfile=" + config.name)
            out = run(os.path.join(BUILD, "tests", "e2e", "layout_probe"), env=env).stdout
        finally:
            os.unlink(config.name)
        _layouts[key] = json.loads(out)
    return _layouts[key]


def origin(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


def point(window, form, control, dx=0.5, dy=0.5):
    """The screen point at (dx, dy) of a control's rectangle."""
    x, y = origin(window)
    cx, cy, w, h = layout(window)[form][control]
    return int(x + cx + w * dx), int(y + cy + h * dy)


def click(window, form, control, button=1, dx=0.5, dy=0.5):
    x, y = point(window, form, control, dx, dy)
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", str(button))


def probe(request):
    """One answer of glazolad-probe (the program's cores) to one request."""
    import json
    out = run(os.path.join(BUILD, "probe", "glazolad-probe"), input=json.dumps(request) + "\n")
    return json.loads(out.stdout)


class Tray:
    """trayer as the notification area, for the tests of one module."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
             "--width", "200", "--height", "32", "--transparent", "false"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: xdotool("search", "--class", "trayer", check=False), "trayer")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Glazolad:
    """One run of the program from a folder of its own, which holds its
    Settings.ini (the program keeps its settings beside itself when it may)."""

    def __init__(self, settings=None, folder=None):
        self.folder = folder or tempfile.mkdtemp(prefix="glazolad-e2e-")
        self.exe = os.path.join(self.folder, "glazolad")
        if not os.path.exists(self.exe):
            # The guardian is found beside the program.
            for name in ("glazolad", "glazolad-guardian"):
                shutil.copy2(os.path.join(BUILD, name), os.path.join(self.folder, name))
        if settings is not None:
            with open(self.ini_path, "w", encoding="utf-8") as f:
                f.write(settings)
        self.process = None
        self.log = None

    @property
    def ini_path(self):
        return os.path.join(self.folder, "Settings.ini")

    def ini(self):
        """The settings file as {section: {key: value}}."""
        result, section = {}, None
        with open(self.ini_path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = result.setdefault(line[1:-1], {})
                elif "=" in line and section is not None:
                    k, v = line.split("=", 1)
                    section[k.strip()] = v.strip()
        return result

    def start(self):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # the real display, not offscreen
        env["QT_QPA_PLATFORM"] = "xcb"
        # What it prints goes to a file: a pipe nobody reads while it runs
        # would stop the program once it is full.
        if self.log:
            self.log.close()
        self.log = tempfile.TemporaryFile(prefix="glazolad-e2e-output-")
        self.process = subprocess.Popen([self.exe], cwd=self.folder, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        return self

    def output(self):
        """What the program has printed so far, on either stream."""
        if not self.log:
            return ""
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def windows(self, title, visible=True):
        """The program's X windows whose title is exactly this one."""
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--pid",
                str(self.process.pid)]
        found = xdotool(*args, check=False).split()
        # xdotool's own --name is a regular expression over bytes, which
        # misreads Cyrillic titles: compare the names here instead.
        return [w for w in found if xdotool("getwindowname", w, check=False) == title]

    def window(self, title, visible=True):
        """The X window id of the program's window with this title, once it
        stands still (a window may be moved right after it is mapped)."""
        window = wait_for(lambda: (self.windows(title, visible) or [None])[0], "окно " + title)
        if visible:
            last = [None]

            def settled():
                now = xdotool("getwindowgeometry", "--shell", window, check=False)
                same, last[0] = now == last[0], now
                return same

            wait_for(settled, "окно %s на месте" % title, step=0.05)
        return window

    def no_window(self, title):
        wait_for(lambda: not self.windows(title), "закрытие окна " + title)

    def tray_icon(self):
        """The program's icon in the notification area: its small window."""
        def find():
            for w in xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                             check=False).split():
                g = xdotool("getwindowgeometry", "--shell", w, check=False)
                v = dict(l.split("=", 1) for l in g.splitlines() if "=" in l)
                if v and int(v.get("WIDTH", 999)) <= 64 and int(v.get("HEIGHT", 999)) <= 64:
                    return w
            return None
        return wait_for(find, "значок в области уведомлений")

    def tray_menu(self, command_index):
        """Right click on the icon, then the menu's command (0 "Утро" .. 5 "Выход")."""
        icon = self.tray_icon()
        visible = lambda: set(xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                                      check=False).split())
        before = visible()
        xdotool("mousemove", "--window", icon, "8", "8")
        xdotool("click", "3")
        wait_for(lambda: visible() - before, "меню значка")  # keys before it would be lost
        xdotool("key", "--repeat", str(command_index + 1), "--delay", "30", "Down")
        xdotool("key", "Return")

    def message_box(self):
        return self.window("Глазолад")

    def press_ok(self):
        box = self.message_box()
        xdotool("windowfocus", "--sync", box)
        xdotool("key", "Return")
        self.no_window("Глазолад")

    def signal(self, sig=signal.SIGTERM):
        self.process.send_signal(sig)

    def wait_end(self, patience=PATIENCE):
        try:
            return self.process.wait(timeout=patience)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.wait_end()

    def close(self):
        self.stop()
        if self.log:
            self.log.close()
            self.log = None


class Case(unittest.TestCase):
    tray = None

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise unittest.SkipTest("no X display")
        cls.tray = Tray()

    @classmethod
    def tearDownClass(cls):
        if cls.tray:
            cls.tray.close()

    def setUp(self):
        set_ramp(100, 100)
        self.programs = []

    def tearDown(self):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        failed = any(test is self for test, _ in
                     getattr(result, "failures", []) + getattr(result, "errors", []))
        for p in self.programs:
            p.stop()
            if failed:
                # What the program said is part of the failure's story.
                lines = p.output().splitlines()[-40:]
                if lines:
                    print("\n--- glazolad (pid %d) printed:\n%s" % (p.process.pid, "\n".join(lines)),
                          file=sys.stderr)
            p.close()
        set_ramp(100, 100)

    def glazolad(self, settings=None, folder=None):
        p = Glazolad(settings, folder)
        self.programs.append(p)
        return p

    def assertRamps(self, expected):
        try:
            self._assertRamps(expected)
        except AssertionError:
            screenshot("failed-" + self.id().split(".")[-1])
            raise

    def _assertRamps(self, expected):
        got = wait_for(lambda: (lambda r: r if r and all(x == expected for x in r) else None)(
            ramps()), "гамма %s на каждом CRTC, а есть %s" % (expected, ramps()))
        self.assertTrue(got)
