#!/usr/bin/env bash
# scripts/run.sh stopped by a signal stops every process it started: the
# demo service, the app with its web engine processes, and xvfb-run with
# its X server when there is no display.
# Usage: check_run_script.sh BUILD_DIR SIGNAL display|xvfb
set -euo pipefail
build="$(cd "$1" && pwd)"
signal="$2"
mode="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
runner=""
started=()
cleanup() {
    # Whatever a failed stop left behind.
    [ -n "$runner" ] && kill -KILL -- "-$runner" 2>/dev/null
    [ ${#started[@]} -gt 0 ] && kill -KILL "${started[@]}" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$scratch/out" ] && tail -n 20 "$scratch/out" >&2
    exit 1
}

# A zombie is gone too (a container's first process may never reap it).
alive() {
    local state
    state="$(ps -o stat= -p "$1")" && [[ "$state" != Z* ]]
}

descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        descendants "$child"
    done
}

case "$mode" in
xvfb) unset DISPLAY WAYLAND_DISPLAY ;;
display) [ -n "${DISPLAY:-}" ] || fail "needs a display (run under xvfb-run)" ;;
*) fail "mode is display or xvfb" ;;
esac
export QTWEBENGINE_DISABLE_SANDBOX=1

# Job control: the script gets a process group of its own and keeps SIGINT,
# as in a terminal.
set -m
ORDALIS_SKIP_SETUP=1 ORDALIS_BUILD_DIR="$build" "$root/scripts/run.sh" >"$scratch/out" 2>&1 &
runner=$!
set +m

# Up once the app has opened the demo service's first page.
for _ in $(seq 1 600); do
    grep -qF "] PAGE FINISH: http" "$scratch/out" && break
    kill -0 "$runner" 2>/dev/null || fail "run.sh stopped by itself"
    sleep 0.1
done
grep -qF "] PAGE FINISH: http" "$scratch/out" || fail "the app did not open the first page"

started=($(descendants "$runner"))
names="$(ps -o comm= -p "$(IFS=,; echo "${started[*]}")")"
for name in ordalis ordalis-demo-se QtWebEngineProc; do
    grep -qx "$name" <<<"$names" || fail "no $name among the started processes: $names"
done
if [ "$mode" = xvfb ]; then
    grep -qx Xvfb <<<"$names" || fail "no Xvfb among the started processes: $names"
fi

kill -"$signal" "$runner"
# A script that waits for its foreground child ignores the signal until the
# app quits by itself.
for _ in $(seq 1 100); do
    alive "$runner" || break
    sleep 0.1
done
alive "$runner" && fail "run.sh still running 10 s after SIG$signal"
status=0
wait "$runner" || status=$?
runner=""
case "$signal" in
INT) [ "$status" -eq 130 ] || fail "run.sh exited $status after SIGINT" ;;
TERM) [ "$status" -eq 143 ] || fail "run.sh exited $status after SIGTERM" ;;
esac

for _ in $(seq 1 100); do
    left=()
    for pid in "${started[@]}"; do
        alive "$pid" && left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] && break
    sleep 0.1
done
[ ${#left[@]} -eq 0 ] || fail "still running: $(ps -o pid=,comm= -p "$(IFS=,; echo "${left[*]}")")"
started=()
echo "ok: $mode, SIG$signal"
