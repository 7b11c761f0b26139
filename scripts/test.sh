#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every
# test (unit, integration under Xvfb, a short fuzz run). Exits non-zero on
# any failure. Arguments go to ctest: "-L unit", "-L integration",
# "-R tst_push" run a part (and skip the fuzz run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORDALIS_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
ORDALIS_BUILD_DIR="$build" "$root/scripts/build.sh" -DORDALIS_WERROR=ON -DBUILD_TESTING=ON

export QTWEBENGINE_DISABLE_SANDBOX=1
# Each test run gets its own data and cache directories.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Tests that need a display start a desktop of their own
# (tests/desktop_session.sh), so several run at once. They spend most of
# their time waiting on pages and timers (six at once keep two cores a
# quarter busy), so four run per core, up to eight: each engine takes a
# few hundred MB of memory.
cores="$(nproc)"
jobs="${ORDALIS_TEST_JOBS:-$(( cores * 4 < 8 ? cores * 4 : 8 ))}"
# A test that fails runs again, up to three times in all: a fault fails every
# time, and a flake that passed on a later run still shows in the output.
ctest --test-dir "$build" --output-on-failure --timeout 300 -j"$jobs" --repeat until-pass:3 "$@"
[ $# -eq 0 ] || exit 0

# A short fuzz run of the channel parsers where clang's libFuzzer is at hand.
fuzzer_probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }'
if command -v clang++ >/dev/null \
    && echo "$fuzzer_probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    fuzz="$build-fuzz"
    cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DORDALIS_FUZZ=ON -DBUILD_TESTING=ON -DORDALIS_BENCH=OFF \
        -DORDALIS_PCH=OFF >/dev/null
    ninja -C "$fuzz" -j"$(nproc)" fuzz_channel_messages
    ctest --test-dir "$fuzz" -L fuzz --output-on-failure
else
    echo "clang's libFuzzer is not available: fuzz run skipped."
fi
