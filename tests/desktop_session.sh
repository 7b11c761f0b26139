#!/usr/bin/env bash
# Runs a command on a desktop of its own, so that tests can run side by side:
# an X server on a free display, a private session bus, and data, cache,
# config and runtime folders that go with it. On request a window manager
# (openbox: title bars, activation, minimising), a notification server
# (dunst) and the accessibility bus that screen readers listen on (AT-SPI)
# join, as on a user's desktop.
#
# Usage: desktop_session.sh [--window-manager] [--notifications] [--accessibility]
#                           [--screen WxHxD] [--] command [argument ...]
set -euo pipefail

window_manager=0
notifications=0
accessibility=0
screen="1440x900x24"
while [ $# -gt 0 ]; do
    case "$1" in
    --window-manager) window_manager=1 ;;
    --notifications) notifications=1 ;;
    --accessibility) accessibility=1 ;;
    --screen) screen="$2"; shift ;;
    --) shift; break ;;
    -*) echo "desktop_session.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "desktop_session.sh: no command" >&2; exit 2; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/ordalis-desktop.XXXXXX")"
pids=()
stop() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to five seconds for a check to hold.
wait_for() {
    local tries=100
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.05
    done
}

export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

# The X server picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
wait_for test -s "$scratch/display" || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

bus="$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address="unix:path=$XDG_RUNTIME_DIR/bus")"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
pids+=("$(sed -n 2p <<<"$bus")")

if [ $window_manager -eq 1 ]; then
    openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || { cat "$scratch/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
fi
if [ $notifications -eq 1 ]; then
    dunst >"$scratch/dunst.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true' \
        || { cat "$scratch/dunst.log" >&2; echo "dunst did not start" >&2; exit 1; }
fi

if [ $accessibility -eq 1 ]; then
    # The launcher starts the accessibility bus and answers org.a11y.Bus on
    # the session bus; the registry comes by activation on the first client.
    launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || { echo "$launcher is missing (package at-spi2-core)" >&2; exit 1; }
    "$launcher" --launch-immediately >"$scratch/at-spi.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress | grep -q unix:' \
        || { cat "$scratch/at-spi.log" >&2; echo "the accessibility bus did not start" >&2; exit 1; }
    # Qt's bridge then talks to it from the start, as when a screen reader
    # runs; toolkits that honour NO_AT_BRIDGE would stay silent.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    unset NO_AT_BRIDGE
fi

status=0
"$@" || status=$?
exit $status
