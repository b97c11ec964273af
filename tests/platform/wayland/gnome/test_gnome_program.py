"""The real program and glazolad-cli on GNOME's services, stood in for by
python3-dbusmock on a private session bus: Mutter's display configuration and
calibration sessions, and the desktop portal's global shortcuts. The windows
live on the X display of the test command (Xvfb); the tables the programs
send are read from the Mutter stand-in, the X ramps with glazolad-cli."""

import json
import os
import signal
import subprocess
import sys
import unittest

import dbus
import dbusmock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "e2e"))

import harness  # noqa: E402
from harness import Glazolad, probe, ramps, run, screenshot, set_ramp, settings_file, wait_for  # noqa: E402

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
HOTKEY = "Горячей клавишей восстановлены яркость и контрастность по умолчанию."
MUTTER = "org.gnome.Mutter.DisplayConfig"
MUTTER_PATH = "/org/gnome/Mutter/DisplayConfig"
MUTTER_TEST = "ru.glazolad.test.MutterStandIn"
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
PORTAL_TEST = "ru.glazolad.test.PortalStandIn"


def words(brightness, contrast):
    """The 256 words of one channel of the program's ramp, from its cores."""
    return probe({"op": "ramp", "brightness": brightness, "contrast": contrast})["words"][:256]


def settings(brightness, contrast):
    return settings_file(
        Main_form_Check_settings_opened="1", Main_form_Check_site="0",
        Main_form_Check_enabled="1", Main_form_Slider_brightness=str(brightness),
        Main_form_Slider_contrast=str(contrast))


def cli(*args):
    return run(os.path.join(harness.BUILD, "glazolad-cli"), *args, check=False)


class OnPrivateBus(dbusmock.DBusTestCase):
    """A private session bus for the tests of one class, a stand-in per test."""

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise unittest.SkipTest("no X display")
        cls.start_session_bus()
        cls.bus = cls.get_dbus(system_bus=False)

    def setUp(self):
        self.programs = []
        self.stand_ins = []

    def tearDown(self):
        for p in self.programs:
            p.close()
        for process, names in self.stand_ins:
            process.terminate()
            process.wait()
            for name in names:
                wait_for(lambda: not self.bus.name_has_owner(name), "уход " + name)

    def stand_in(self, template, parameters, name, path, more_names=()):
        # Started by hand rather than by spawn_server_template(), whose
        # parameters go over the bus as a{sv} and cannot carry a list of
        # monitors.
        process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--session", "--template",
             os.path.join(HERE, template), "--parameters", json.dumps(parameters)],
            stdout=subprocess.DEVNULL)
        self.stand_ins.append((process, [name, *more_names]))
        self.wait_for_bus_object(name, path, system_bus=False)
        return self.bus.get_object(name, path)

    def glazolad(self, settings_text):
        p = Glazolad(settings_text)
        self.programs.append(p)
        return p


class OnMutter(OnPrivateBus):
    MONITORS = [{"connector": "DP-1", "size": 1024},
                {"connector": "HDMI-1", "size": 4096, "calibration": "not-ready"}]

    def setUp(self):
        super().setUp()
        # A GNOME session, as the programs learn it (the windows stay on Xvfb).
        self.desktop = os.environ.get("XDG_CURRENT_DESKTOP")
        os.environ["XDG_CURRENT_DESKTOP"] = "GNOME"

    def tearDown(self):
        super().tearDown()
        if self.desktop is None:
            os.environ.pop("XDG_CURRENT_DESKTOP", None)
        else:
            os.environ["XDG_CURRENT_DESKTOP"] = self.desktop

    def mutter(self, color_manager):
        self.display_config = self.stand_in(
            "mutter_stand_in.py", {"monitors": self.MONITORS, "color_manager": color_manager},
            MUTTER, MUTTER_PATH, ["org.gnome.Mutter.ColorManager"] if color_manager else [])
        if color_manager:
            self.wait_for_bus_object("org.gnome.Mutter.ColorManager",
                                     "/org/gnome/Mutter/ColorManager", system_bus=False)

    def loads(self):
        """{connector: [(kind, red words), ...]} in the order they came."""
        result = {}
        for kind, connector, _crtc, red, _green, _blue in self.display_config.Loads(
                dbus_interface=MUTTER_TEST):
            result.setdefault(str(connector), []).append((str(kind), [int(w) for w in red]))
        return result

    def last(self, connector):
        got = self.loads().get(connector)
        return got[-1] if got else None

    def test_cli_set_and_reset_reach_every_crtc_by_the_older_call(self):
        self.mutter(color_manager=False)
        done = cli("set", "50", "100")
        self.assertEqual(done.returncode, 0, done.stderr)
        half = words(50, 100)
        for connector in ("DP-1", "HDMI-1"):
            self.assertEqual(self.last(connector), ("crtc", half), connector)
        # The older call's table outlives the command; show reads it back.
        shown = cli("show")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(shown.stdout.count("яркость 50, контрастность 100"), 2, shown.stdout)
        self.assertIn("DP-1: размер гаммы 256", shown.stdout)

        self.assertEqual(cli("reset").returncode, 0)
        for connector in ("DP-1", "HDMI-1"):
            self.assertEqual(self.last(connector), ("crtc", words(100, 100)), connector)

    def test_program_at_50_100_reaches_every_monitor_at_its_size_and_the_guardian_answers_a_kill(self):
        self.mutter(color_manager=True)
        program = self.glazolad(settings(50, 100)).start()
        program.window(MAIN)
        # DP-1 through a calibration session at its 1024 entries; HDMI-1,
        # whose colour device is not ready, by the older call at 256.
        wait_for(lambda: (self.last("DP-1") or ("", []))[0] == "calibration" and
                 self.last("HDMI-1") == ("crtc", words(50, 100)), "гамма 50/100 на обоих мониторах")
        self.assertEqual(len(self.last("DP-1")[1]), 1024)
        shown = cli("show").stdout
        self.assertIn("DP-1: размер гаммы 1024, яркость 50, контрастность 100", shown)
        self.assertIn("HDMI-1: размер гаммы 256, яркость 50, контрастность 100", shown)
        screenshot("gnome-program-50-100")

        program.signal(signal.SIGKILL)
        program.wait_end()
        # The session ends with the program (Mutter's own table back); the
        # older call's table is made neutral by the guardian.
        wait_for(lambda: self.last("HDMI-1") == ("crtc", words(100, 100)),
                 "нейтральная гамма от сторожа на HDMI-1")
        wait_for(lambda: (self.last("DP-1") or ("", []))[0] == "own",
                 "своя таблица Mutter на DP-1")
        # The guardian's neutral load there went through a session of its
        # own, once the program's had ended: never by the older call, whose
        # table would have stayed over Mutter's own.
        kinds = [kind for kind, _ in self.loads()["DP-1"]]
        self.assertNotIn("crtc", kinds)
        self.assertEqual(kinds[-2:], ["calibration", "own"], kinds)

    def test_program_killed_on_an_older_mutter_leaves_every_crtc_neutral(self):
        self.mutter(color_manager=False)
        program = self.glazolad(settings(50, 100)).start()
        program.window(MAIN)
        wait_for(lambda: all(self.last(c) == ("crtc", words(50, 100)) for c in ("DP-1", "HDMI-1")),
                 "гамма 50/100 на каждом CRTC")
        program.signal(signal.SIGKILL)
        program.wait_end()
        wait_for(lambda: all(self.last(c) == ("crtc", words(100, 100)) for c in ("DP-1", "HDMI-1")),
                 "нейтральная гамма от сторожа на каждом CRTC")


class OnPortal(OnPrivateBus):
    """The program on the X display; the portal's shortcut restores."""

    def setUp(self):
        super().setUp()
        self.tray = harness.Tray()
        set_ramp(100, 100)

    def tearDown(self):
        super().tearDown()
        self.tray.close()
        set_ramp(100, 100)

    def test_the_portals_activation_loads_the_neutral_ramp_as_escape_d_does(self):
        portal = self.stand_in("portal_stand_in.py", {}, PORTAL, PORTAL_PATH)
        program = self.glazolad(settings(50, 50)).start()
        program.window(MAIN)
        wait_for(lambda: ramps() and all(r == (50, 50) for r in ramps()), "гамма 50/50")
        calls = lambda: [(str(n), str(d)) for n, d in portal.Calls(dbus_interface=PORTAL_TEST)]
        wait_for(lambda: ("BindShortcuts", "restore") in calls(), "действие у портала")
        # The id the portal is given is the installed launcher's name.
        self.assertEqual(calls()[0], ("Register", os.environ["GLAZOLAD_APP_ID"]))

        portal.Activate("restore", dbus_interface=PORTAL_TEST)

        wait_for(lambda: all(r == "neutral" for r in ramps()), "нейтральная гамма")
        box = program.message_box()
        screenshot("gnome-portal-restored")
        self.assertTrue(box)
        program.press_ok()
        # The switch and the mode are as they were; the sliders stand at 100.
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_end(), 0)
        main = program.ini()["Main_form"]
        self.assertEqual(main["Main_form_Check_enabled"], "1")
        self.assertEqual(main["Main_form_Slider_brightness"], "100")


if __name__ == "__main__":
    unittest.main()
