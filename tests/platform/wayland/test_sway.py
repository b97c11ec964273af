"""glazolad-cli and the program under the real sway from Debian, headless
(WLR_BACKENDS=headless WLR_RENDERER=pixman), run as an unprivileged user: it
offers the wlroots gamma control protocol but its headless output has no
gamma, so every control is answered with `failed`. And an Xwayland server
on that sway reached without the Wayland variables: the null display."""

import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import harness  # noqa: E402

BUILD = harness.BUILD
CLI = os.path.join(BUILD, "glazolad-cli")
MAIN = "Глазолад v.1.2 FINAL, 2016 г."


def unprivileged():
    """The command prefix that runs sway as a user other than root, or None."""
    if os.geteuid() != 0:
        return []
    if not shutil.which("setpriv"):
        return None
    try:
        pwd.getpwnam("nobody")
    except KeyError:
        return None
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


class Sway:
    def __init__(self):
        prefix = unprivileged()
        if prefix is None or not shutil.which("sway"):
            raise unittest.SkipTest("sway не запустить от имени обычного пользователя")
        self.runtime = tempfile.mkdtemp(prefix="glazolad-sway-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        if os.geteuid() == 0:
            uid, gid = pwd.getpwnam("nobody").pw_uid, pwd.getpwnam("nobody").pw_gid
            for path in (self.runtime, config):
                os.chown(path, uid, gid)
        os.chmod(self.runtime, 0o700)
        env = {"PATH": "/usr/bin:/bin", "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
               "WLR_LIBINPUT_NO_DEVICES": "1"}
        # sway's and Xwayland's words, kept with the test's other artefacts.
        os.makedirs(harness.ARTEFACTS, exist_ok=True)
        self.log = open(os.path.join(harness.ARTEFACTS, "sway.log"), "w")
        self.process = subprocess.Popen(prefix + ["sway", "-c", config], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT, cwd="/")
        sockets = harness.wait_for(
            lambda: [p for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                     if not p.endswith(".lock")] or self.process.poll() is not None,
            "сокет sway")
        if sockets is True:
            raise AssertionError("sway завершился: см. " + self.log.name)
        self.socket = os.path.basename(sockets[0])
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        self.env.pop("XDG_SESSION_TYPE", None)
        self.env.pop("XDG_CURRENT_DESKTOP", None)
        self.xwayland = None

    def start_xwayland(self):
        """A rootful Xwayland on this sway, on a free display number."""
        for n in range(160, 200):
            if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
                break
        self.xwayland = subprocess.Popen(["Xwayland", ":%d" % n, "-noreset", "-nolisten", "tcp"],
                                         env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        display = ":%d" % n
        harness.wait_for(lambda: subprocess.run(["xdpyinfo", "-display", display],
                                                capture_output=True).returncode == 0
                         or self.xwayland.poll() is not None, "Xwayland")
        if self.xwayland.poll() is not None:
            raise AssertionError("Xwayland завершился: см. " + self.log.name)
        return display

    def close(self):
        for p in (self.xwayland, self.process):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def cli(env, *args):
    return subprocess.run([CLI] + list(args), env=env, capture_output=True, text=True, timeout=30)


def says_once_and_runs_on(env, display, name):
    """The program shows why no ramp reaches the screen once, in a message
    box, and runs on: its main window appears after the box and no other
    box follows (the loads of its start, made once the box is closed, say
    nothing)."""
    program = harness.Glazolad(harness.settings_file(
        Main_form_Check_enabled="1", Main_form_Slider_brightness="50"))
    program.process = subprocess.Popen([program.exe], cwd=program.folder,
                                       env=dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=display),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    saved = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = display  # for xdotool
    try:
        program.message_box()
        harness.screenshot(name)
        program.press_ok()
        program.window(MAIN)
        assert program.windows("Глазолад") == [], "второе сообщение"
    finally:
        if saved is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = saved
        program.process.kill()
        program.process.wait(timeout=10)


def without_wayland(env, display):
    env = {k: v for k, v in env.items()
           if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE")}
    env["DISPLAY"] = display
    return env


class SwayHeadless(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = Sway()

    @classmethod
    def tearDownClass(cls):
        cls.sway.close()

    def test_the_backend_is_wlr_and_a_refused_ramp_is_an_error(self):
        shown = cli(self.sway.env, "show")
        self.assertIn("wlr-gamma-control", shown.stdout)
        self.assertIn("HEADLESS-1: размер гаммы 0", shown.stdout)
        for args in (("set", "50", "100"), ("reset",)):
            done = cli(self.sway.env, *args)
            self.assertEqual(done.returncode, 1, args)
            self.assertIn("ни один выход не принимает таблицу гаммы", done.stderr)
            self.assertNotIn("фоновый процесс", done.stdout + done.stderr)
        # The program's windows on the X display of the test command.
        says_once_and_runs_on(self.sway.env, os.environ["DISPLAY"], "sway-headless-message")

    def test_xwayland_without_the_wayland_variables_is_the_null_display(self):
        display = self.sway.start_xwayland()
        env = without_wayland(self.sway.env, display)
        outputs = subprocess.run(["xrandr", "--display", display], capture_output=True,
                                 text=True).stdout
        self.assertIn("XWAYLAND0", outputs)
        shown = cli(env, "show")
        self.assertIn("нет (X-сервер Xwayland)", shown.stdout)
        done = cli(env, "set", "50", "100")
        self.assertEqual(done.returncode, 1)
        self.assertIn("Xwayland", done.stderr)
        self.assertIn("KDE Plasma", done.stderr)
        self.assertEqual(done.stderr.count("\n"), 1)  # one sentence, one line

        says_once_and_runs_on(env, display, "xwayland-message")


if __name__ == "__main__":
    unittest.main()
