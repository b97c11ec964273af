"""The program's windows on a real desktop: under a window manager (openbox,
started by under_openbox.sh on a display of its own) with a notification area
(trayer). Everything is read from outside, as the window manager and a pager
see it: the frame's extents, the work area, the stacking order, the active
window, the window states, the titles."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (BUILD, Case, Glazolad, close_window, frame_extents, layout, run, screenshot,
                     settings_file, wait_for, work_area, xdotool)

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
SETTINGS = "Настройки"
CITY = "Выберите город"
HELP = "Справка, крайне рекомендуется для ознакомления и печати"
INCOMPLETE = "Глазолад"  # the title of the program's message boxes

# 96 dots per inch on the virtual display: 15 twips per pixel.
TWIPS = 15

QUIET = dict(Main_form_Check_settings_opened="1", Main_form_Check_site="0")


def placed(left_px, top_px, **more):
    values = dict(QUIET, Form_Left=str(left_px * TWIPS), Form_Top=str(top_px * TWIPS))
    values.update(more)
    return settings_file(**values)


def _values(out):
    """The values of one xprop line: "NAME(TYPE) = a, b" or "NAME(TYPE): window id # a, b"."""
    head, sep, rest = out.partition(")")
    if not sep or "not found" in rest or "no such" in rest:
        return ""
    return rest.lstrip(":= ").strip()


def atoms(window, prop):
    text = _values(run("xprop", "-id", str(window), prop, check=False).stdout)
    return [a.strip() for a in text.split(",")] if text else []


def _numbers(text):
    return [int(t, 0) for t in re.findall(r"0x[0-9a-fA-F]+|-?\d+", text)]


def numbers(window, prop):
    return _numbers(_values(run("xprop", "-id", str(window), prop, check=False).stdout))


def root_numbers(prop):
    return _numbers(_values(run("xprop", "-root", prop, check=False).stdout))


def transient_for(window):
    values = numbers(window, "WM_TRANSIENT_FOR")
    return values[0] if values else None


def inside(window):
    """The client window's rectangle on the root: x, y, width, height.
    (xdotool's getwindowgeometry adds the frame's offset once more under a
    reparenting window manager; xwininfo does not.)"""
    out = run("xwininfo", "-id", str(window)).stdout
    v = {}
    for line in out.splitlines():
        if ":" in line:
            k, _, val = line.strip().partition(":")
            v[k.strip()] = val.strip()
    return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]),
            int(v["Width"]), int(v["Height"]))


def frame(window):
    """The window manager's frame around the window: x, y, width, height."""
    x, y, w, h = inside(window)
    left, right, top, bottom = frame_extents(window)
    return (x - left, y - top, w + left + right, h + top + bottom)


def contains(outer, inner):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def stacking():
    """The managed windows, bottom to top."""
    return root_numbers("_NET_CLIENT_LIST_STACKING")


def active():
    values = root_numbers("_NET_ACTIVE_WINDOW")
    return values[0] if values else 0


def hidden(window):
    return "_NET_WM_STATE_HIDDEN" in atoms(window, "_NET_WM_STATE")


def shown_normal(window):
    state = run("xwininfo", "-id", str(window)).stdout
    return "IsViewable" in state and not hidden(window)


def click_on(window, form, control, button=1, dx=0.5, dy=0.5):
    x, y, _, _ = inside(window)
    cx, cy, w, h = layout(window)[form][control]
    xdotool("mousemove", "--sync", str(int(x + cx + w * dx)), str(int(y + cy + h * dy)))
    xdotool("click", str(button))


class environment:
    """Environment variables set for the programs started inside."""

    def __init__(self, **values):
        self.values = values

    def __enter__(self):
        self.saved = {k: os.environ.get(k) for k in self.values}
        os.environ.update(self.values)

    def __exit__(self, *exc):
        for k, v in self.saved.items():
            if v is None:
                os.environ.pop(k)
            else:
                os.environ[k] = v


def guardians(folder):
    out = run("pgrep", "-f", os.path.join(folder, "glazolad-guardian"), check=False).stdout
    return [int(p) for p in out.split()]


class Desktop(Case):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("GLAZOLAD_WINDOW_MANAGER"):
            raise unittest.SkipTest("no window manager (run under under_openbox.sh)")
        super().setUpClass()

    def left_click_icon(self, program):
        icon = program.tray_icon()
        xdotool("mousemove", "--window", icon, "8", "8")
        xdotool("click", "1")

    def right_click_icon(self, program):
        icon = program.tray_icon()
        xdotool("mousemove", "--window", icon, "8", "8")
        xdotool("click", "3")

    def wait_in_front(self, program, window, what):
        """The window is the active one and above the program's other
        windows (the notification area is a dock, always on top)."""
        def in_front():
            ours = {int(w) for w in run("xdotool", "search", "--pid",
                                        str(program.process.pid), check=False)
                    .stdout.split()}
            order = [w for w in stacking() if w in ours]
            return order and order[-1] == int(window) and active() == int(window)
        wait_for(in_front, what + " впереди и активно")

    def assertPlaced(self, window, at, what):
        """The window's frame comes to stand at this place. Mapped, the
        window is framed by the window manager and then put in place by the
        program at its first expose; on a loaded machine either may come
        later than the window looks still."""
        seen = [None]

        def there():
            seen[0] = frame(window)[:2]
            return seen[0] == at
        try:
            wait_for(there, "окно на месте")
        except AssertionError:
            self.fail("%s: the frame stands at %s, not %s" % (what, seen[0], at))

    def exit_program(self, program):
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_end(), 0)

    # ---- Positions ----

    def test_position_holds_over_restarts_tray_cycles_and_a_closed_settings_window(self):
        program = self.glazolad(placed(200, 260))
        start = time.monotonic()
        for cycle in range(20):
            program.start()
            main = program.window(MAIN)
            self.assertPlaced(main, (200, 260), "start %d" % cycle)
            self.exit_program(program)
            saved = program.ini()["Program_Settings"]
            self.assertEqual((saved["Form_Left"], saved["Form_Top"]), ("3000", "3900"),
                             "after start %d" % cycle)
        print("20 start-exit cycles: %.1f s" % (time.monotonic() - start))

        # At another scale the same holds, where a pixel of the program's is
        # not one of the screen's (odd positions, a frame of odd pixels).
        for scale in ("1.5", "2"):
            scaled = self.glazolad(placed(101, 131))
            with environment(QT_SCALE_FACTOR=scale):
                for cycle in range(3):
                    scaled.start()
                    scaled.window(MAIN)
                    self.exit_program(scaled)
                    saved = scaled.ini()["Program_Settings"]
                    self.assertEqual((saved["Form_Left"], saved["Form_Top"]), ("1515", "1965"),
                                     "scale %s, start %d" % (scale, cycle))

        program.start()
        main = program.window(MAIN)
        for cycle in range(20):
            self.left_click_icon(program)
            program.no_window(MAIN)
            self.left_click_icon(program)
            main = program.window(MAIN)
            self.assertPlaced(main, (200, 260), "tray cycle %d" % cycle)
        screenshot("desktop-main-after-tray-cycles")

        # The settings window opened from the tray while the main window is
        # hidden, and closed: its save writes the hidden main window's place.
        self.left_click_icon(program)
        program.no_window(MAIN)
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        screenshot("desktop-settings-over-hidden-main")
        close_window(settings)
        program.no_window(SETTINGS)
        saved = program.ini()["Program_Settings"]
        self.assertEqual((saved["Form_Left"], saved["Form_Top"]), ("3000", "3900"))
        self.exit_program(program)
        saved = program.ini()["Program_Settings"]
        self.assertEqual((saved["Form_Left"], saved["Form_Top"]), ("3000", "3900"))

    def test_no_window_is_placed_outside_the_work_area(self):
        area = work_area()
        cases = [
            ("above the screen", placed(300, -93), {}),
            ("past the right and bottom edges", placed(1200, 1000), {}),
            ("off every screen", placed(20000, 20000), {}),
            # 1000, 900 pixels saved at scale 1 are 2000, 1800 at scale 2.
            ("saved at another scale", placed(1000, 900), {"QT_SCALE_FACTOR": "2"}),
        ]
        for name, ini, env in cases:
            with self.subTest(name):
                program = self.glazolad(ini)
                with environment(**env):
                    program.start()
                main = program.window(MAIN)
                self.assertTrue(contains(area, frame(main)),
                                "%s: frame %s, work area %s" % (name, frame(main), area))
                screenshot("desktop-inside-" + name.replace(" ", "-"))
                self.exit_program(program)
                # What it saves is where it stood: the next start puts it there.
                program.start()
                again = program.window(MAIN)
                self.assertTrue(contains(area, frame(again)), name + ", restarted")
                self.exit_program(program)

        # The main window high up: the settings window centred on it would
        # reach above the screen.
        program = self.glazolad(placed(300, 0)).start()
        program.window(MAIN)
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        self.assertTrue(contains(area, frame(settings)),
                        "settings: frame %s, work area %s" % (frame(settings), area))
        screenshot("desktop-settings-below-a-high-main-window")
        close_window(settings)
        program.no_window(SETTINGS)
        self.exit_program(program)

    # ---- Two screens ----

    def settled_size(self, window, expected=(), quiet=0.15):
        """The window's client size once it is one of expected (any, when
        none) and has stayed the same for quiet seconds: the program lays the
        window out again when it hears of the move, and the window manager
        applies the new size after that. A quiet spell alone would take the
        old size of a program the machine schedules late for the new one."""
        seen = [(None, 0.0)]

        def still():
            size, now = inside(window)[2:], time.monotonic()
            if size != seen[-1][0]:
                seen.append((size, now))
            settled = now - seen[-1][1] >= quiet
            return settled and (not expected or size in expected) and size
        return wait_for(still, "размер окна устоялся: %s" % (expected or "любой",), step=0.03)

    def test_a_window_dragged_across_two_screens_keeps_one_spacing(self):
        # Two monitors of the one display: a wide one that holds the settings
        # window at its usual spacing, and beside it a narrow one that holds
        # it only tighter. Across the border, the tighter window is narrower
        # on the right: chosen by the size it has at the moment, a window
        # resting there would change screens with every layout.
        large, small = (0, 0, 850, 1024), (850, 0, 430, 1024)
        run("xrandr", "--setmonitor", "glazolad-large", "850/225x1024/271+0+0", "screen")
        self.addCleanup(run, "xrandr", "--delmonitor", "glazolad-large", check=False)
        run("xrandr", "--setmonitor", "glazolad-small", "430/114x1024/271+850+0", "none")
        self.addCleanup(run, "xrandr", "--delmonitor", "glazolad-small", check=False)
        program = self.glazolad(placed(20, 100)).start()
        main = program.window(MAIN)
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        # The probe lays the windows out for the work area and the frame the
        # program has: its sizes are the program's.
        self.assertEqual(inside(main)[2:], tuple(layout(main, large)["Main_form"]["(window)"][2:]))
        usual = tuple(layout(settings, large)["Settings_form"]["(window)"][2:])
        tighter = tuple(layout(settings, small)["Settings_form"]["(window)"][2:])
        self.assertNotEqual(usual, tighter)
        self.assertEqual(self.settled_size(settings, (usual,)), usual)
        left, right, _, _ = frame_extents(settings)
        usual_width = usual[0] + left + right

        def sizes_at(x):
            """The sizes the window may take with its frame's left edge at x:
            the monitor holding more of its frame at the usual spacing decides
            (the two share their rows, so their widths in it tell), either
            one at a tie."""
            def on(monitor):
                return max(0, min(x + usual_width, monitor[0] + monitor[2]) - max(x, monitor[0]))
            if on(small) == on(large):
                return (usual, tighter)
            return (tighter,) if on(small) > on(large) else (usual,)

        def move(x):
            xdotool("windowmove", "--sync", settings, str(x), "100")
            sizes = sizes_at(frame(settings)[0])
            # Where either size is right, the wait cannot end on the one
            # expected: only a longer quiet tells a program done with the
            # move from one the machine has not scheduled yet.
            return self.settled_size(settings, sizes, quiet=0.15 if len(sizes) == 1 else 0.6)

        def drag(places):
            """The sizes the window took on a slow drag, each with the place
            where it took it."""
            taken = []
            for x in places:
                size = move(x)
                if not taken or taken[-1][1] != size:
                    taken.append((x, size))
            return taken

        there = drag(range(20, 701, 40))
        screenshot("desktop-settings-dragged-onto-the-small-screen")
        back = drag(range(700, 19, -40))
        screenshot("desktop-settings-dragged-back")
        self.assertEqual([size for _, size in there], [usual, tighter], there)
        self.assertEqual([size for _, size in back], [tighter, usual], back)
        # Laid out again at one border both ways: the place decides.
        self.assertEqual(back[1][0], there[1][0] - 40)

        # The border to the pixel, halving the stretch that holds it.
        usual_at, tighter_at = there[1][0] - 40, there[1][0]
        while tighter_at - usual_at > 1:
            middle = (usual_at + tighter_at) // 2
            size = move(middle)
            self.assertIn(size, (usual, tighter), middle)
            if size == tighter:
                tighter_at = middle
            else:
                usual_at = middle
        border = drag([usual_at, tighter_at, usual_at, tighter_at])
        self.assertEqual([size for _, size in border], [usual, tighter, usual, tighter], border)
        # Left there, a pixel onto the small screen: it stays tighter.
        self.assertEqual(move(tighter_at), tighter)
        screenshot("desktop-settings-resting-on-the-border")
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.assertEqual(inside(settings)[2:], tighter)
            time.sleep(0.02)
        close_window(settings)
        program.no_window(SETTINGS)
        self.exit_program(program)

    # ---- Stacking and the focus ----

    def test_a_click_on_a_disabled_opener_brings_its_open_window_back(self):
        program = self.glazolad(placed(100, 100)).start()
        main = program.window(MAIN)
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        self.wait_in_front(program, settings, "окно настроек")
        self.assertEqual(transient_for(settings), int(main),
                         "the settings window stands over the main window")
        click_on(settings, "Settings_form", "Command_locate")
        city = program.window(CITY)
        self.wait_in_front(program, city, "выбор города")
        self.assertEqual(transient_for(city), int(settings))

        # The greyed settings window, clicked on a heading.
        click_on(settings, "Settings_form", "Label_natural_light")
        self.wait_in_front(program, city, "выбор города после щелчка по окну настроек")
        # The disabled main window too.
        click_on(main, "Main_form", "Label_state_working")
        self.wait_in_front(program, city, "выбор города после щелчка по главному окну")
        order = stacking()
        self.assertLess(order.index(int(main)), order.index(int(settings)))
        self.assertLess(order.index(int(settings)), order.index(int(city)))
        screenshot("desktop-city-over-clicked-settings")
        close_window(city)
        program.no_window(CITY)
        self.wait_in_front(program, settings, "окно настроек после выбора города")
        close_window(settings)
        program.no_window(SETTINGS)
        self.exit_program(program)

    def test_a_start_that_opens_the_settings_window_puts_it_in_front(self):
        # Saved switched on in automatic mode with nothing described: the
        # start shows the message and opens the settings window.
        ini = placed(100, 100, Main_form_Option_automatic_mode="True",
                     Main_form_Option_manual_mode="False", Main_form_Check_enabled="1")
        program = self.glazolad(ini).start()
        # The message comes at each of the restore's two settings of the
        # switch, one box after the other.
        for _ in range(2):
            box = program.window(INCOMPLETE)
            xdotool("windowfocus", "--sync", box)
            xdotool("key", "Return")
            wait_for(lambda: box not in program.windows(INCOMPLETE), "закрытие сообщения")
        settings = program.window(SETTINGS)
        main = program.window(MAIN)
        self.wait_in_front(program, settings, "окно настроек при запуске")
        order = stacking()
        self.assertLess(order.index(int(main)), order.index(int(settings)))
        screenshot("desktop-start-with-settings-in-front")
        close_window(settings)
        program.no_window(SETTINGS)
        self.exit_program(program)

    def test_the_main_window_comes_behind_a_settings_window_opened_from_the_tray(self):
        program = self.glazolad(placed(100, 100)).start()
        program.window(MAIN)
        self.left_click_icon(program)
        program.no_window(MAIN)
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        self.wait_in_front(program, settings, "окно настроек")
        # The left click shows the disabled main window, behind.
        self.left_click_icon(program)
        main = program.window(MAIN)
        self.wait_in_front(program, settings, "окно настроек над главным окном")
        order = stacking()
        self.assertLess(order.index(int(main)), order.index(int(settings)))
        screenshot("desktop-main-behind-settings")
        close_window(settings)
        program.no_window(SETTINGS)
        self.wait_in_front(program, main, "главное окно после настроек")
        self.exit_program(program)

    # ---- The keyboard ----

    def test_tab_and_return_open_the_windows(self):
        program = self.glazolad(placed(100, 100)).start()
        main = program.window(MAIN)
        self.wait_in_front(program, main, "главное окно")
        # In manual mode the first control that takes the focus is "Справка"
        # (the period buttons and "Настройки" are disabled): Return opens it.
        xdotool("key", "Return")
        help_window = program.window(HELP)
        self.wait_in_front(program, help_window, "справка")
        close_window(help_window)
        program.no_window(HELP)
        self.wait_in_front(program, main, "главное окно после справки")
        # The focus is back on "Справка": Tab goes on to "О программе".
        xdotool("key", "Tab", "Return")
        about = program.window("О программе")
        self.wait_in_front(program, about, "о программе")
        screenshot("desktop-about-by-keyboard")
        close_window(about)
        program.no_window("О программе")
        self.exit_program(program)

    # ---- The tray icon and minimised windows ----

    def test_minimised_windows_come_back_from_the_tray(self):
        program = self.glazolad(placed(100, 100)).start()
        main = program.window(MAIN)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", atoms(main, "_NET_WM_STATE"))

        xdotool("windowminimize", main)
        wait_for(lambda: hidden(main), "главное окно свёрнуто")
        self.left_click_icon(program)
        wait_for(lambda: shown_normal(main), "главное окно развёрнуто")
        self.wait_in_front(program, main, "главное окно")
        screenshot("desktop-main-back-from-minimised")

        # The help window, which the window manager offers to minimise
        # although it asks for no minimise box.
        click_on(main, "Main_form", "Command_help")
        help_window = program.window(HELP)
        self.wait_in_front(program, help_window, "справка")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", atoms(help_window, "_NET_WM_STATE"))
        xdotool("windowminimize", help_window)
        wait_for(lambda: hidden(help_window), "справка свёрнута")
        self.left_click_icon(program)
        wait_for(lambda: shown_normal(help_window), "справка развёрнута")
        self.wait_in_front(program, help_window, "справка после щелчка по значку")

        # Minimised again, then the right button: no menu while the main
        # window is disabled, the help window comes back instead.
        xdotool("windowminimize", help_window)
        wait_for(lambda: hidden(help_window), "справка свёрнута ещё раз")
        before = set(xdotool("search", "--onlyvisible", "--pid", str(program.process.pid),
                             check=False).split())
        self.right_click_icon(program)
        wait_for(lambda: shown_normal(help_window), "справка развёрнута правой кнопкой")
        self.wait_in_front(program, help_window, "справка после правого щелчка")
        after = set(xdotool("search", "--onlyvisible", "--pid", str(program.process.pid),
                            check=False).split())
        menus = [w for w in after - before
                 if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in atoms(w, "_NET_WM_WINDOW_TYPE")]
        self.assertEqual(menus, [], "no menu opened")
        screenshot("desktop-help-back-from-minimised")
        close_window(help_window)
        program.no_window(HELP)
        self.wait_in_front(program, main, "главное окно после справки")
        self.exit_program(program)

    # ---- One program per user and display ----

    def test_a_second_start_shows_the_first_and_ends(self):
        first = self.glazolad(placed(100, 100)).start()
        main = first.window(MAIN)
        wait_for(lambda: len(guardians(first.folder)) == 1, "сторож")
        self.left_click_icon(first)
        first.no_window(MAIN)

        # Another copy of the program (a portable one beside an installed
        # one): same user, same display.
        second = self.glazolad(placed(500, 500))
        with open(second.ini_path, encoding="utf-8") as f:
            second_settings = f.read()
        started = time.monotonic()
        second.start()
        self.assertEqual(second.wait_end(patience=5), 0)
        took = time.monotonic() - started
        print("second start ended after %.0f ms" % (took * 1000))
        self.assertLess(took, 1.0)
        main = first.window(MAIN)
        self.wait_in_front(first, main, "главное окно первой копии")
        self.assertEqual(len(guardians(first.folder)), 1)
        self.assertEqual(guardians(second.folder), [])
        with open(second.ini_path, encoding="utf-8") as f:
            self.assertEqual(f.read(), second_settings, "the second copy saved nothing")
        screenshot("desktop-second-start")

        # Killed, the first leaves its lock behind: the next start runs.
        first.signal(signal.SIGKILL)
        first.wait_end()
        third = self.glazolad(placed(100, 100)).start()
        third.window(MAIN)
        self.exit_program(third)

    # ---- Qt's own windows ----

    def test_the_print_dialog_speaks_russian(self):
        program = self.glazolad(placed(100, 100)).start()
        main = program.window(MAIN)
        click_on(main, "Main_form", "Command_help")
        help_window = program.window(HELP)
        click_on(help_window, "Help_form", "Command_print_help")
        dialog = program.window("Печать")
        name = run("xprop", "-id", dialog, "_NET_WM_NAME").stdout
        self.assertIn('"Печать"', name)
        self.assertTrue(contains(work_area(), frame(dialog)))
        screenshot("desktop-print-dialog")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "Escape")
        program.no_window("Печать")
        close_window(help_window)
        program.no_window(HELP)
        self.exit_program(program)


class StartingWhereItCannotRun(unittest.TestCase):
    """Starts that need no window manager (run here for the same reason)."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="glazolad-e2e-")
        shutil.copy2(os.path.join(BUILD, "glazolad"), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_without_a_display_it_says_so_and_exits_with_1(self):
        for display in (None, "", ":4095"):
            with self.subTest(display=display):
                env = dict(os.environ, QT_QPA_PLATFORM="xcb")
                env.pop("WAYLAND_DISPLAY", None)
                if display is None:
                    env.pop("DISPLAY", None)
                else:
                    env["DISPLAY"] = display
                done = subprocess.run([os.path.join(self.folder, "glazolad")], env=env,
                                      capture_output=True, text=True, timeout=20)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("DISPLAY", done.stderr)
                self.assertIn("диспле", done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.folder, "Settings.ini")))

    def test_without_a_guardian_it_runs_and_says_so(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("no X display")
        # Only the program in its folder, no guardian beside it.
        program = Glazolad(settings_file(**QUIET), folder=self.folder)
        program.start()
        try:
            program.window(MAIN)
        finally:
            program.stop()
        out = program.output()
        program.close()
        self.assertIn("сторож", out)
        self.assertIn("glazolad-guardian", out)


if __name__ == "__main__":
    unittest.main()
