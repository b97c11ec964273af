#!/usr/bin/env bash
# The cost of the window saves, each as a ratio to one single-key write on
# the same disk and file size (the program's own 2 KB file and one grown to
# 1 MB), from bench/store_bench's medians. The files go in BUILD's folder, on
# the disk the build lives on.
#   bench/save_cost.sh [BUILD]      BUILD: a configured tree (build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
cmake --build "$build" --target store_bench -j4 >&2
cd "$build"
./bench/store_bench --benchmark_filter='Save' --benchmark_repetitions=7 \
  --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
for size, arg in (("2 KB", "0"), ("1 MB", "1")):
    one = median.get("BM_SaveOneKey/file_1MB:" + arg)
    if not one:
        continue
    print("%s file: one single-key write %.3f ms" % (size, one))
    for name, keys in (("BM_SaveMainWindow", 10), ("BM_SaveCorrectWindow", 20),
                       ("BM_SaveSettingsWindow", 31), ("BM_SaveSettingsWindowKeyByKey", 31)):
        t = median.get("%s/file_1MB:%s" % (name, arg))
        if t:
            print("  %-31s %2d keys  %8.3f ms  %5.2f x one write" % (name[3:], keys, t, t / one))
'
