#!/usr/bin/env bash
# bench/exit_cost.py on a virtual display of its own.
#   bench/exit_cost.sh [BUILD]      BUILD: a built tree (build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
export GLAZOLAD_BUILD=$(cd "${1:-build/test}" && pwd)
. scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb
python3 bench/exit_cost.py
