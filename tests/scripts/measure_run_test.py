"""The wake-up count of bench/measure_run.py on threads told by a fake /proc
reader and a fake clock: each step's wake-ups dated with their thread, and
the totals by process, a thread that ends or starts within the period
included."""

import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))
import measure_run  # noqa: E402


class Clock:
    def __init__(self):
        self.now = 100.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


def watch(snapshots, seconds, dated=True):
    """watch_wakeups over the snapshots, one read at the start and one each
    0.25 s step, with the program started at 99 s."""
    clock = Clock()
    reads = iter(snapshots)
    with mock.patch.object(measure_run, "thread_switches", lambda pids: next(reads)), \
            mock.patch.object(measure_run.time, "monotonic", clock.monotonic), \
            mock.patch.object(measure_run.time, "sleep", clock.sleep):
        return measure_run.watch_wakeups([1, 2], seconds, 99.0, dated=dated)


MAIN, POOL, GUARD = (1, 1), (1, 7), (2, 2)


def threads(**counts):
    names = {"main": (MAIN, "glazolad", "glazolad"), "pool": (POOL, "glazolad", "Thread (pooled)"),
             "guard": (GUARD, "glazolad-guardian", "glazolad-guardi")}
    return {names[n][0]: (names[n][1], names[n][2], c) for n, c in counts.items()}


class WatchWakeups(unittest.TestCase):
    def test_the_wakeups_by_process_and_by_moment(self):
        cases = [
            ("quiet throughout",
             [threads(main=10, guard=3)] * 3,
             {"glazolad": 0, "glazolad-guardian": 0}, []),
            ("one wake-up of each process",
             [threads(main=10, guard=3), threads(main=11, guard=3), threads(main=11, guard=4)],
             {"glazolad": 1, "glazolad-guardian": 1},
             [[1.25, "glazolad/glazolad", 1], [1.5, "glazolad-guardian/glazolad-guardi", 1]]),
            ("a thread that ends keeps its wake-ups",
             [threads(main=10, pool=5, guard=3), threads(main=10, pool=8, guard=3),
              threads(main=10, guard=3)],
             {"glazolad": 3, "glazolad-guardian": 0},
             [[1.25, "glazolad/Thread (pooled)", 3]]),
            ("a thread that starts counts from its start",
             [threads(main=10), threads(main=10, pool=2), threads(main=12, pool=2)],
             {"glazolad": 4},
             [[1.25, "glazolad/Thread (pooled)", 2], [1.5, "glazolad/glazolad", 2]]),
        ]
        for what, snapshots, by_process, moments in cases:
            with self.subTest(what):
                self.assertEqual(watch(snapshots, 0.5), (by_process, moments))

    def test_a_program_that_ticks_all_the_time_is_counted_not_dated(self):
        snapshots = [threads(main=0), threads(main=30), threads(main=60)]
        self.assertEqual(watch(snapshots, 0.5, dated=False), ({"glazolad": 60}, []))


if __name__ == "__main__":
    unittest.main()
