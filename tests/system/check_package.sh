#!/usr/bin/env bash
# Builds the .deb from a built tree, unpacks it into a scratch folder and
# runs the app from there: nothing may come from the build tree.
# Usage: check_package.sh BUILD_DIR PRIVATE_LIBDIR   (e.g. build lib/ordalis)
set -euo pipefail
build="$(cd "$1" && pwd)"
libdir="$2"
source="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
service_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/ordalis_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one ordalis .deb, got: ${debs[*]}"
deb="${debs[0]}"

# Linked libraries found by dpkg-shlibdeps, next to what is loaded by name.
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libqt6core6 libqt6webenginequick6 libqt6dbus6 libqt6svg6 qml6-module-qtwebengine libqt6webenginecore6-bin \
    qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qt6-translations-l10n qt6-webengine-dev-tools \
    qt6-xdgdesktopportal-platformtheme; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
# The engine's ABI the app was built against (its download requests'
# private part), as the installed engine provides it.
engine_abi="$(dpkg-query -W -f='${Provides}' libqt6webenginecore6 | tr ',' '\n' | grep -o 'qt6-webengine-abi (= [^)]*)' || true)"
[ -n "$engine_abi" ] || fail "libqt6webenginecore6 provides no qt6-webengine-abi"
[[ ", $depends," == *", $engine_abi,"* ]] || fail "Depends lacks $engine_abi: $depends"
# The desktop's location service lets the app ask by its desktop entry;
# Qt's Wayland plugin gives a Wayland session a native window.
recommends="$(dpkg-deb -f "$deb" Recommends)"
for package in geoclue-2.0 qt6-wayland; do
    [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done
[ "$(dpkg-deb -f "$deb" Package)" = ordalis ] || fail "package name"

# Debian's own checks, errors and warnings alike (information tags aside).
if ! lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian"
fi
# The private library folder needs no linker cache: no maintainer scripts.
for script in postinst postrm; do
    if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx "./$script"; then
        fail "the package has a $script"
    fi
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for file in bin/ordalis "$libdir/libordalis-app.so" \
    share/doc/ordalis/copyright share/doc/ordalis/changelog.Debian.gz share/man/man1/ordalis.1.gz \
    share/applications/app.ordalis.Ordalis.desktop share/metainfo/app.ordalis.Ordalis.metainfo.xml \
    share/icons/hicolor/scalable/apps/app.ordalis.Ordalis.svg share/dbus-1/services/app.ordalis.Ordalis.service \
    share/ordalis/sounds/smartnotif2.wav lib/python3/dist-packages/orca/scripts/apps/ordalis/__init__.py \
    share/ordalis/qtwebengine_dictionaries/es-ES.bdic share/ordalis/qtwebengine_dictionaries/en-US.bdic; do
    [ -f "$usr/$file" ] || fail "missing /usr/$file"
done
for size in 16 22 24 32 48 64 128 256 512; do
    [ -f "$usr/share/icons/hicolor/${size}x${size}/apps/app.ordalis.Ordalis.png" ] || fail "missing ${size}px icon"
done
grep -qx "\[app.ordalis.Ordalis\]" "$root/etc/geoclue/conf.d/app.ordalis.Ordalis.conf" \
    || fail "GeoClue's per-app configuration"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/geoclue/conf.d/app.ordalis.Ordalis.conf \
    || fail "GeoClue's configuration is not a conffile"
grep -qx "Icon=app.ordalis.Ordalis" "$usr/share/applications/app.ordalis.Ordalis.desktop" || fail "desktop Icon="
# The copyright file names the repository's licence; the changelog's last
# entry is this package's version; the manual page is today's --help.
grep -qx "License: Apache-2.0" "$usr/share/doc/ordalis/copyright" || fail "copyright names no Apache-2.0 licence"
grep -q "Version 2.0, January 2004" "$source/LICENSE" || fail "the repository's LICENSE is not the Apache License 2.0"
zcat "$usr/share/doc/ordalis/changelog.Debian.gz" >"$scratch/changelog"
changelog_version="$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)"
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] \
    || fail "changelog's last entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"
# Every option and key of the packaged program's --help is in it (roff's
# escapes taken out).
zcat "$usr/share/man/man1/ordalis.1.gz" | tr -d '\\' >"$scratch/ordalis.1"
env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/ordalis" --help >"$scratch/help.txt"
mapfile -t entries < <(grep -oE -- '--[A-Za-z-]+|^  (Ctrl|Shift|Esc|F[0-9]+)[^ ]*' "$scratch/help.txt" | sed 's/^ *//' | sort -u)
[ ${#entries[@]} -gt 10 ] || fail "--help lists ${#entries[@]} options and keys"
for entry in "${entries[@]}"; do
    grep -qF -- "$entry" "$scratch/ordalis.1" || fail "the manual page lacks $entry"
done
grep -qx "Exec=/usr/bin/ordalis --started-by-bus" "$usr/share/dbus-1/services/app.ordalis.Ordalis.service" \
    || fail "D-Bus Exec= is not the packaged executable, started without a window"
[ ! -e "$usr/bin/ordalis-demo-service" ] || fail "the demo service is not part of the package"
if grep -rlF "$build" "$root" >/dev/null; then
    fail "the package names the build tree: $(grep -rlF "$build" "$root" | head -n3)"
fi

# From outside the build tree, the app loads its library from the package.
cd "$scratch"
runpath="$(readelf -d "$usr/bin/ordalis" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
[ "$runpath" = "\$ORIGIN/../$libdir" ] || fail "RUNPATH is '$runpath'"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs "$usr/bin/ordalis" --version 2>"$scratch/ld.log")" \
    || fail "--version exited $?"
[[ "$version" == "ordalis "[0-9]* ]] || fail "--version printed '$version'"
loaded="$(sed -n 's/.*calling init: \(.*libordalis-app\.so\)$/\1/p' "$scratch/ld.log")"
[ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$usr/$libdir/libordalis-app.so" ] \
    || fail "libordalis-app.so loaded from '$loaded', not from the package"

# Every view compiles and the window builds, from the installed files.
with_display=()
if [ -z "${DISPLAY:-}" ]; then
    with_display=(xvfb-run -a -s "-screen 0 1440x900x24")
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
"${with_display[@]}" "$usr/bin/ordalis" --self-test >"$scratch/self-test.log" 2>&1 \
    || { cat "$scratch/self-test.log" >&2; fail "--self-test"; }

# And it opens the demo service's first page.
"$build/service/ordalis-demo-service" --port 0 >"$scratch/service.log" 2>/dev/null &
service_pid=$!
origin=""
for _ in $(seq 1 100); do
    origin="$(sed -n 's/^ordalis-demo-service listening on //p' "$scratch/service.log")"
    [ -n "$origin" ] && break
    sleep 0.1
done
[ -n "$origin" ] || fail "the demo service did not start"
"${with_display[@]}" "$usr/bin/ordalis" --service-origin "$origin" >"$scratch/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 600); do
    grep -qF "] PAGE FINISH: $origin/" "$scratch/app.log" && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$scratch/app.log" >&2; fail "the app stopped"; }
    sleep 0.1
done
grep -qF "] PAGE FINISH: $origin/" "$scratch/app.log" || { tail -n 30 "$scratch/app.log" >&2; fail "no page loaded"; }
echo "ok: $(basename "$deb")"
