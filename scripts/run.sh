#!/usr/bin/env bash
# Builds and starts Ordalis. Without --service-origin it starts the bundled
# demo service on a free 127.0.0.1 port and points the app at it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORDALIS_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

args=("$@")
service_pid=""
cleanup() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [[ " ${args[*]-} " != *" --service-origin"* && " ${args[*]-} " != *" --help "* && " ${args[*]-} " != *" --version "* ]]; then
    log="$(mktemp)"
    "$build/service/ordalis-demo-service" --port 0 >"$log" 2>/dev/null &
    service_pid=$!
    origin=""
    for _ in $(seq 1 100); do
        origin="$(sed -n 's/^ordalis-demo-service listening on //p' "$log" | head -n1)"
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; running under Xvfb." >&2
    xvfb-run -a -s "-screen 0 1440x900x24" "$build/host/ordalis" "${args[@]}"
else
    "$build/host/ordalis" "${args[@]}"
fi
