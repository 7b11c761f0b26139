#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Ordalis.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    # Web Push message encryption and VAPID signatures; the command makes
    # the tests' self-signed certificates.
    libssl-dev openssl
    # Asking the X server whether it answers before the window's plugin loads.
    libxcb1-dev
    # The notification sound where the notification server plays none.
    libcanberra-dev
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-tools-dev qt6-l10n-tools
    qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
    # The engine's private download header: whether a download has a view.
    # Its CMake files name the controls' QML plugin, which configuring
    # needs on disk.
    qt6-webengine-private-dev qml6-module-qtwebengine-controlsdelegates
    qt6-webchannel-dev qt6-websockets-dev qt6-httpserver-dev qt6-positioning-dev
    # The icons' SVG path data is read and drawn by QtSvg.
    qt6-svg-dev
    # The window's class on X11; the usable area asked of a Wayland
    # compositor (its window protocol); Qt's Wayland plugin.
    libxcb1-dev libwayland-dev wayland-protocols qt6-wayland
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    qml6-module-qtqml qml6-module-qtqml-workerscript
    qml6-module-qtwebengine qml6-module-qtwebchannel
    # Qt's own texts (dialog labels, standard buttons) in the app's language.
    qt6-translations-l10n
    # The spell-checker's dictionaries, converted for the engine at build time.
    hunspell-es hunspell-en-us
    # The desktop's own file dialogs: Qt's portal and GTK themes; the
    # portal with its GTK backend, and the locales it speaks, for the tests.
    qt6-xdgdesktopportal-platformtheme qt6-gtk-platformtheme
    xdg-desktop-portal xdg-desktop-portal-gtk locales
    xvfb xauth mesa-utils libgl1-mesa-dri
    dbus-daemon dbus-bin
    procps dpkg-dev appstream desktop-file-utils
    # The manual page from --help, and Debian's checks of the package.
    help2man lintian
    ccache
    # A user's desktop for the tests: window manager, notification server,
    # and the tools that read the window manager's view of the window.
    openbox dunst x11-utils xdotool wmctrl
    # A Wayland compositor with a seat (its X11 backend) and a desktop panel.
    weston
    # The desktop's location service and what feeds it a fix in the tests.
    geoclue-2.0 python3
    # The accessibility bus and the screen reader's client library, to read
    # the app as a screen reader does.
    at-spi2-core python3-pyatspi
    # The screen reader itself, and the speech server it talks to, to hear
    # the app as a blind user does.
    orca speech-dispatcher speech-dispatcher-audio-plugins
)
# The fuzz targets build with clang's libFuzzer when it is available.
optional=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}" "${optional[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${optional[@]}" \
    || echo "Note: clang/libFuzzer not installed; fuzz targets will be skipped."
