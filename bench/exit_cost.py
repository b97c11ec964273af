#!/usr/bin/env python3
"""The whole exit of the real program, from SIGTERM to the process gone, with
its own Settings.ini (about 2 KB) and with one grown to 1 MB: the medians of
several runs and their difference. Runs on $DISPLAY (bench/exit_cost.sh gives
it a virtual one); the program is taken from GLAZOLAD_BUILD (build/test)."""

import os
import signal
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
os.environ.setdefault("GLAZOLAD_BUILD", os.path.join(HERE, "..", "build", "test"))

import harness  # noqa: E402

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
RUNS = int(os.environ.get("GLAZOLAD_EXIT_RUNS", "7"))


def settings(size):
    text = harness.settings_file(Main_form_Check_settings_opened="1", Main_form_Check_site="0",
                                 Main_form_Check_enabled="1", Main_form_Slider_brightness="80")
    if len(text) < size:
        text += "\n[Notes]\n"
        i = 0
        while len(text.encode()) < size:
            text += "Note_%d=%s\n" % (i, "x" * 100)
            i += 1
    return text


def exit_ms(text):
    program = harness.Glazolad(text)
    try:
        program.start()
        program.window(MAIN)
        start = time.monotonic()
        program.signal(signal.SIGTERM)
        code = program.process.wait(timeout=harness.PATIENCE)
        took = (time.monotonic() - start) * 1000
        if code != 0:
            raise SystemExit("the program ended with %d" % code)
        return took
    finally:
        program.stop()


def main():
    medians = {}
    for name, size in (("2 KB", 0), ("1 MB", 1024 * 1024)):
        text = settings(size)
        times = [exit_ms(text) for _ in range(RUNS)]
        medians[name] = statistics.median(times)
        print("exit with a %s Settings.ini (%d bytes): median %.1f ms of %d (%s)" % (
            name, len(text.encode()), medians[name], RUNS,
            ", ".join("%.1f" % t for t in times)))
    print("the 1 MB file costs the exit %.1f ms more" % (medians["1 MB"] - medians["2 KB"]))


if __name__ == "__main__":
    main()
