#!/usr/bin/env bash
# Builds and starts Ordalis. Without --service-origin it starts the bundled
# demo service on a free 127.0.0.1 port and points the app at it.
# Ctrl+C or SIGTERM stops the app (and its X server) and the demo service.
# ORDALIS_SKIP_SETUP=1 runs what is already built, without installing or
# building.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORDALIS_BUILD_DIR:-$root/build}"

if [ "${ORDALIS_SKIP_SETUP:-}" != 1 ]; then
    "$root/scripts/install-deps.sh"
    ORDALIS_BUILD_DIR="$build" "$root/scripts/build.sh"
fi

args=("$@")
service_pid=""
service_log=""
app_group=""
stop() {
    [ -n "$app_group" ] && kill -TERM -- "-$app_group" 2>/dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
    [ -n "$service_log" ] && rm -f "$service_log"
    return 0
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ " ${args[*]-} " != *" --service-origin"* && " ${args[*]-} " != *" --help "* && " ${args[*]-} " != *" --version "* ]]; then
    service_log="$(mktemp)"
    "$build/service/ordalis-demo-service" --port 0 >"$service_log" 2>/dev/null &
    service_pid=$!
    origin=""
    for _ in $(seq 1 100); do
        origin="$(sed -n 's/^ordalis-demo-service listening on //p' "$service_log" | head -n1)"
        [ -n "$origin" ] && break
        sleep 0.1
    done
    if [ -z "$origin" ]; then
        echo "The demo service did not start." >&2
        exit 1
    fi
    echo "Demo service at $origin"
    args=(--service-origin "$origin" "${args[@]}")
fi

app=("$build/host/ordalis" "${args[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; running under Xvfb." >&2
    app=(xvfb-run -a -s "-screen 0 1440x900x24" "${app[@]}")
fi
# In a session of its own, so that one signal to its process group stops
# the app, its web engine processes and xvfb-run's X server; a signal to
# this script waits for nothing.
setsid "${app[@]}" &
app_group=$!
status=0
wait "$app_group" || status=$?
app_group=""
exit "$status"
