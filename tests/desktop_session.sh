#!/usr/bin/env bash
# Runs a command on a desktop of its own, so that tests can run side by side:
# an X server on a free display, a private session bus, and data, cache,
# config and runtime folders that go with it. On request a window manager
# (openbox: title bars, activation, minimising), a notification server
# (dunst) and the accessibility bus that screen readers listen on (AT-SPI)
# join, as on a user's desktop, and the desktop's location service:
# GeoClue on a private system bus, fed a fix in Valencia by an NMEA source,
# with its demo agent to let the app ask (--location agent) or without one
# (--location no-agent). With --wayland a Wayland compositor (weston, on
# the X server through its X11 backend, which gives it a seat, with its
# desktop's panel) runs on that display and WAYLAND_DISPLAY names it; Qt
# still picks X11 unless the test asks for Wayland (QT_QPA_PLATFORM). Its
# debug protocols are on, so that tests can take screenshots and read the
# protocol. The location service needs root: GeoClue reads
# only /etc/geoclue/geoclue.conf, so the session gets a mount namespace of
# its own with the test's configuration in that place. --locales compiles
# the Spanish and English UTF-8 locales for the session, as a desktop has
# them installed (the engine writes file names in the locale's encoding).
# --portal adds the desktop's file chooser as a GNOME desktop has it: the
# XDG desktop portal with its GTK backend, speaking the session's language
# (in those locales).
#
# Usage: desktop_session.sh [--window-manager] [--notifications] [--accessibility] [--locales] [--portal]
#                           [--location agent|no-agent] [--wayland]
#                           [--screen WxHxD] [--] command [argument ...]
set -euo pipefail

arguments=("$@")
window_manager=0
notifications=0
location=""
accessibility=0
wayland=0
portal=0
locales=0
screen="1440x900x24"
while [ $# -gt 0 ]; do
    case "$1" in
    --window-manager) window_manager=1 ;;
    --notifications) notifications=1 ;;
    --location) location="$2"; shift ;;
    --accessibility) accessibility=1 ;;
    --wayland) wayland=1 ;;
    --locales) locales=1 ;;
    --portal) portal=1; locales=1 ;;
    --screen) screen="$2"; shift ;;
    --) shift; break ;;
    -*) echo "desktop_session.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "desktop_session.sh: no command" >&2; exit 2; }
case "$location" in
"" | agent | no-agent) ;;
*) echo "desktop_session.sh: --location agent or no-agent" >&2; exit 2 ;;
esac
if [ -n "$location" ] && [ -z "${ORDALIS_DESKTOP_NAMESPACE:-}" ]; then
    exec env ORDALIS_DESKTOP_NAMESPACE=1 unshare --mount --propagation private "$0" "${arguments[@]}"
fi
here="$(cd "$(dirname "$0")" && pwd)"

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
if [ $wayland -eq 1 ]; then
    size="${screen%x*}"
    weston --backend=x11-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
        --socket=wayland-ordalis --idle-time=0 --debug >"$scratch/weston.log" 2>&1 &
    pids+=($!)
    wait_for test -S "$XDG_RUNTIME_DIR/wayland-ordalis" \
        || { cat "$scratch/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
    export WAYLAND_DISPLAY=wayland-ordalis
fi
if [ $notifications -eq 1 ]; then
    dunst >"$scratch/dunst.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true' \
        || { cat "$scratch/dunst.log" >&2; echo "dunst did not start" >&2; exit 1; }
fi

if [ -n "$location" ]; then
    geoclue="$scratch/geoclue"
    mkdir -p "$geoclue/applications"
    cat >"$geoclue/system.conf" <<EOT
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$geoclue/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/>
    <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/>
    <allow receive_type="method_call"/> <allow receive_type="signal"/>
    <allow receive_type="method_return"/> <allow receive_type="error"/>
  </policy>
</busconfig>
EOT
    # Only the NMEA source, no network. The app has no section: the agent
    # lets it ask by its installed desktop entry.
    cat >"$geoclue/geoclue.conf" <<EOT
[agent]
whitelist=geoclue-demo-agent
[network-nmea]
enable=true
nmea-socket=$geoclue/nmea.sock
[3g]
enable=false
[cdma]
enable=false
[modem-gps]
enable=false
[wifi]
enable=false
[compass]
enable=false
EOT
    mount --bind "$geoclue/geoclue.conf" /etc/geoclue/geoclue.conf
    system_bus="$(dbus-daemon --config-file="$geoclue/system.conf" --fork --nopidfile --print-address=1 --print-pid=1)"
    export DBUS_SYSTEM_BUS_ADDRESS="$(sed -n 1p <<<"$system_bus")"
    pids+=("$(sed -n 2p <<<"$system_bus")")
    python3 "$here/nmea_feeder.py" "$geoclue/nmea.sock" 39.466667 -0.366667 &
    pids+=($!)
    wait_for test -S "$geoclue/nmea.sock"
    /usr/libexec/geoclue >"$scratch/geoclue.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.GeoClue2 | grep -q true' \
        || { cat "$scratch/geoclue.log" >&2; echo "geoclue did not start" >&2; exit 1; }
    if [ "$location" = agent ]; then
        # The agent names the app from its desktop entry.
        cp "$here/../packaging/app.ordalis.Ordalis.desktop" "$geoclue/applications/"
        XDG_DATA_DIRS="$geoclue:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
            /usr/libexec/geoclue-2.0/demos/agent >"$scratch/agent.log" 2>&1 &
        pids+=($!)
    fi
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

if [ $locales -eq 1 ]; then
    export LOCPATH="$scratch/locale"
    mkdir -p "$LOCPATH"
    for locale in es_ES en_US; do
        localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" >/dev/null 2>&1 \
            || { echo "localedef $locale failed (package locales)" >&2; exit 1; }
    done
fi

if [ $portal -eq 1 ]; then
    for program in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gtk; do
        [ -x "$program" ] || { echo "$program is missing (packages xdg-desktop-portal, xdg-desktop-portal-gtk)" >&2; exit 1; }
    done
    # The portal picks its backend by the desktop's name.
    export XDG_CURRENT_DESKTOP=GNOME
    /usr/libexec/xdg-desktop-portal-gtk >"$scratch/portal-gtk.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.impl.portal.desktop.gtk | grep -q true' \
        || { cat "$scratch/portal-gtk.log" >&2; echo "xdg-desktop-portal-gtk did not start" >&2; exit 1; }
    /usr/libexec/xdg-desktop-portal >"$scratch/portal.log" 2>&1 &
    pids+=($!)
    wait_for sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q true' \
        || { cat "$scratch/portal.log" >&2; echo "xdg-desktop-portal did not start" >&2; exit 1; }
fi

status=0
"$@" || status=$?
exit $status
