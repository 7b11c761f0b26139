#!/usr/bin/env bash
# Builds Ordalis and runs the benchmarks under Xvfb: the app against the bare
# engine, measured in the same run. Arguments go to run.py (e.g. --repeat 5,
# --only startup, --chromium-flags=--process-per-site). Prints the table and
# writes bench/results/latest.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORDALIS_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
ORDALIS_BUILD_DIR="$build" "$root/scripts/build.sh" -DORDALIS_BENCH=ON

export QTWEBENGINE_DISABLE_SANDBOX=1
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1440x900x24" python3 "$root/bench/run.py" --build-dir "$build" "$@"
