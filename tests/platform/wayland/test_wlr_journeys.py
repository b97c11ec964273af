"""glazolad-cli and the real program on a Wayland compositor with the wlroots
gamma control protocol: glazolad-test-compositor with outputs of gamma sizes
256, 1024 and 4096. The program's windows are on the X display (Xvfb in the
test command); its ramps go to the compositor, which reports every table it
applies and whether each output is held."""

import math
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import harness  # noqa: E402

BUILD = harness.BUILD
CLI = os.path.join(BUILD, "glazolad-cli")
OUTPUTS = {"DP-1": 256, "DP-2": 1024, "HDMI-A-1": 4096}


def ramp_words(brightness, contrast):
    """The 256 words of the ramp of brightness/contrast, computed here from
    the rule itself, independently of the program's code."""
    offset = math.floor(brightness * 1.28) - 127
    words = []
    for i in range(256):
        level = round(contrast * 0.01 * (i - 127) + 127)  # halves to even
        w = (level + offset) * 255
        words.append(0 if w < 0 else min(w, 65535))
    return words


def resampled(words, size):
    """Linear interpolation of 256 words to size entries, rounded half away
    from zero."""
    if size == 256:
        return list(words)
    out = []
    for j in range(size):
        x = j * 255.0 / (size - 1)
        i = int(x)
        a, b = words[i], words[min(i + 1, 255)]
        out.append(int(math.floor(a + (b - a) * (x - i) + 0.5)))
    return out


def expected_table(brightness, contrast, size):
    channel = resampled(ramp_words(brightness, contrast), size)
    return channel * 3


class Compositor:
    def __init__(self, outputs, flags=()):
        self.runtime = tempfile.mkdtemp(prefix="glazolad-wlr-")
        os.chmod(self.runtime, 0o700)
        self.socket = "glazolad-e2e-0"
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        self.env.pop("XDG_SESSION_TYPE", None)
        self.process = subprocess.Popen(
            [os.path.join(BUILD, "tests/platform/wayland/glazolad-test-compositor"), self.socket]
            + list(flags) + ["%s:%d" % o for o in outputs.items()],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=self.env, text=True, bufsize=1)
        self.buffer = ""
        self.seen = []
        self.next(lambda l: l == "ready")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()
        subprocess.run(["rm", "-rf", self.runtime])

    def next(self, match, patience=harness.PATIENCE):
        deadline = time.monotonic() + patience
        fd = self.process.stdout.fileno()
        while True:
            while "\n" in self.buffer:
                line, self.buffer = self.buffer.split("\n", 1)
                self.seen.append(line)
                if match(line):
                    return line
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AssertionError("не дождались от композитора; было: %s" % self.seen[-12:])
            chunk = os.read(fd, 65536).decode()
            if not chunk:
                raise AssertionError("композитор завершился; было: %s" % self.seen[-12:])
            self.buffer += chunk

    def ramp(self, output):
        line = self.next(lambda l: l.startswith("ramp %s " % output))
        _, _, size, path = line.split()
        with open(path, "rb") as f:
            data = f.read()
        return int(size), [int.from_bytes(data[k:k + 2], sys.byteorder) for k in range(0, len(data), 2)]

    def states(self):
        self.process.stdin.write("state\n")
        result = {}
        while True:
            line = self.next(lambda l: l.startswith("state ") or l == "end")
            if line == "end":
                return result
            _, name, state = line.split()
            result[name] = state

    def cli(self, *args):
        return subprocess.run([CLI] + list(args), env=self.env, capture_output=True, text=True,
                              timeout=30)


class WlrJourneys(unittest.TestCase):
    def setUp(self):
        self.compositor = Compositor(OUTPUTS)
        self.addCleanup(self.compositor.close)

    def assert_every_output_has(self, brightness, contrast):
        for name, size in OUTPUTS.items():
            got_size, words = self.compositor.ramp(name)
            self.assertEqual(got_size, size, name)
            self.assertEqual(words, expected_table(brightness, contrast, size),
                             "%s: %d/%d" % (name, brightness, contrast))

    def assert_states(self, state):
        self.assertEqual(self.compositor.states(), {name: state for name in OUTPUTS})

    def released_all(self):
        for name in OUTPUTS:
            self.compositor.next(lambda l, n=name: l == "released " + n)

    def test_cli_set_is_held_after_it_returns_until_reset(self):
        done = self.compositor.cli("set", "50", "100")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("фоновый процесс", done.stdout)
        self.assert_every_output_has(50, 100)
        # The CLI has returned; its holder keeps the outputs.
        self.assert_states("held")

        # A new set reaches the same holder.
        again = self.compositor.cli("set", "100", "50")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assert_every_output_has(100, 50)
        self.assert_states("held")

        shown = self.compositor.cli("show")
        self.assertIn("wlr-gamma-control", shown.stdout)
        self.assertIn("HDMI-A-1: гамму держит Глазолад", shown.stdout)
        self.assert_states("held")  # show took nothing from the holder

        reset = self.compositor.cli("reset")
        self.assertEqual(reset.returncode, 0, reset.stderr)
        self.assert_every_output_has(100, 100)
        self.released_all()
        self.assert_states("free")

    def test_the_program_keeps_its_ramp_and_takes_the_cli_commands(self):
        # A holder left by the CLI first: the program takes its outputs over.
        self.assertEqual(self.compositor.cli("set", "150", "150").returncode, 0)
        self.assert_every_output_has(150, 150)

        program = harness.Glazolad(harness.settings_file(
            Main_form_Check_enabled="1", Main_form_Slider_brightness="50",
            Main_form_Slider_contrast="100"))
        env = dict(self.compositor.env, QT_QPA_PLATFORM="xcb")
        program.process = subprocess.Popen([program.exe], cwd=program.folder, env=env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.released_all()  # the holder let go
            self.assert_every_output_has(50, 100)
            program.window("Глазолад v.1.2 FINAL, 2016 г.")
            self.assert_states("held")

            # A monitor plugged in gets the program's ramp, at its own size.
            self.compositor.process.stdin.write("add DP-3 2048\n")
            size, words = self.compositor.ramp("DP-3")
            self.assertEqual((size, words), (2048, expected_table(50, 100, 2048)))
            self.compositor.process.stdin.write("remove DP-3\n")
            self.compositor.next(lambda l: l == "released DP-3")

            # Commands of the CLI reach the program, which holds the outputs.
            done = self.compositor.cli("set", "100", "50")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertNotIn("фоновый процесс", done.stdout)
            self.assert_every_output_has(100, 50)
            reset = self.compositor.cli("reset")
            self.assertEqual(reset.returncode, 0, reset.stderr)
            self.assert_every_output_has(100, 100)
            self.assert_states("held")

            # Killed: the compositor takes its outputs back by itself.
            program.process.send_signal(signal.SIGKILL)
            program.process.wait(timeout=10)
            self.released_all()
            self.assert_states("free")
        finally:
            if program.process.poll() is None:
                program.process.kill()
                program.process.wait(timeout=10)

    def test_a_second_client_is_refused_and_the_cli_says_so(self):
        # Another gamma tool holds the outputs (a session of the compositor's
        # own client here: the test's glazolad-cli holder stands in for it
        # on another socket name, so this CLI cannot hand its command over).
        other = dict(self.compositor.env)
        first = subprocess.run([CLI, "set", "150", "150"], env=other, capture_output=True,
                               text=True, timeout=30)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assert_every_output_has(150, 150)
        holder_socket = os.path.join(self.compositor.runtime, "glazolad",
                                     "hold-%s.sock" % self.compositor.socket)
        hidden = holder_socket + ".away"
        os.rename(holder_socket, hidden)
        try:
            refused = self.compositor.cli("set", "50", "100")
            self.assertEqual(refused.returncode, 1)
            self.assertIn("ни один выход не принимает таблицу гаммы", refused.stderr)
        finally:
            os.rename(hidden, holder_socket)
        self.assertEqual(self.compositor.cli("reset").returncode, 0)
        self.released_all()


class WithoutTheProtocol(unittest.TestCase):
    """A Wayland session whose compositor offers no gamma control (KDE Plasma
    and COSMIC are such): the null display, whatever X server is there."""

    def test_set_and_reset_exit_1_with_the_sentence_naming_the_desktop(self):
        compositor = Compositor({"DP-1": 1024}, ["--without-gamma-control"])
        self.addCleanup(compositor.close)
        compositor.env["XDG_CURRENT_DESKTOP"] = "KDE"
        for args in (("set", "50", "100"), ("reset",)):
            done = compositor.cli(*args)
            self.assertEqual(done.returncode, 1, args)
            self.assertIn("Сеанс Wayland рабочего стола «KDE Plasma» не даёт программам", done.stderr)
            self.assertIn("COSMIC", done.stderr)
        shown = compositor.cli("show")
        self.assertIn("нет (сеанс Wayland)", shown.stdout)
        self.assertEqual(compositor.states(), {"DP-1": "free"})


if __name__ == "__main__":
    unittest.main()
