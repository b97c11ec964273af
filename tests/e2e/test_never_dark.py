"""No way out of the real program leaves the screen dimmed."""

import signal
import time
import unittest

from harness import Case, ramps, settings_file, wait_for

MAIN = "Глазолад v.1.2 FINAL, 2016 г."

ENABLED_50_50 = settings_file(
    Main_form_Check_settings_opened="1", Main_form_Check_site="0", Main_form_Check_enabled="1",
    Main_form_Slider_brightness="50", Main_form_Slider_contrast="50")


def neutral_after(start):
    """Seconds from start until every CRTC reads the neutral ramp."""
    wait_for(lambda: all(r == "neutral" for r in ramps()), "нейтральная гамма", step=0.002)
    return time.monotonic() - start


class NeverDark(Case):
    def held_program(self):
        program = self.glazolad(ENABLED_50_50).start()
        program.window(MAIN)
        self.assertRamps((50, 50))
        return program

    def test_ending_signals_run_the_unload_step(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                program = self.held_program()
                start = time.monotonic()
                program.signal(sig)
                latency = neutral_after(start)
                self.assertEqual(program.wait_end(), 0)
                # The state before the neutral ramp is what the file keeps.
                main = program.ini()["Main_form"]
                self.assertEqual(main["Main_form_Check_enabled"], "1")
                self.assertEqual(main["Main_form_Slider_brightness"], "50")
                print("%s: neutral after %.1f ms" % (sig.name, latency * 1000))

    def test_an_ending_signal_while_the_start_waits_in_a_message_box(self):
        # A file missing keys: the start stops at a message of its load step.
        program = self.glazolad("[Main_form]\nMain_form_Check_site=0\n").start()
        program.message_box()
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_end(), 0)
        self.assertRamps("neutral")

    def test_a_kill_or_a_crash_is_answered_by_the_guardian(self):
        for sig in (signal.SIGKILL, signal.SIGSEGV):
            with self.subTest(signal=sig.name):
                program = self.held_program()
                start = time.monotonic()
                program.signal(sig)
                latency = neutral_after(start)
                program.wait_end()
                print("%s: neutral after %.1f ms" % (sig.name, latency * 1000))


if __name__ == "__main__":
    unittest.main()
