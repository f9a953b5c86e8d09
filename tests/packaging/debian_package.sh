#!/usr/bin/env bash
# debian_package.sh BUILD_DIR SCRATCH: builds the .deb with CPack into SCRATCH, reads its control data and
# unpacks it into SCRATCH/root for the start test.
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
shopt -s nullglob
debs=("$scratch"/corvane_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one corvane_*.deb, found ${#debs[@]}"
deb=${debs[0]}

dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvane ] || fail "package name"
[ "$(field Version)" = 1.0.0 ] || fail "version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(field Depends)
# The Qt modules the program links (libqt6gui6 also brings the X11 platform plugin), GIO (libglib2.0-0)
# that starts the web browser, and the C++ runtime.
names=$(sed -e 's/([^)]*)//g' -e 's/[ |]//g' <<<"$depends" | tr ',' '\n')
# The preview's plugin brings QtWebEngine's; Qt's SVG picture plugin is named for the preview's pictures.
for pkg in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libglib2.0-0 libstdc++6 libc6 \
           libqt6webenginewidgets6 libqt6webenginecore6 libqt6svg6; do
    grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done
# Enchant is loaded when spelling is first needed, so the package names it; a dictionary is recommended.
grep -qxF libenchant-2-2 <<<"$names" || fail "Depends lacks libenchant-2-2: $depends"
grep -qw hunspell-en-us <<<"$(field Recommends)" || fail "Recommends lacks hunspell-en-us"
# Files go to a running frame through a plain Unix socket: Qt Network, and what it loads, stay out.
! grep -qxF libqt6network6 <<<"$names" || fail "Depends names libqt6network6: $depends"
# Qt's minor versions are binary compatible upwards only: the package must ask for at least the Qt it was built with.
grep -qE 'libqt6core6 \(>= 6\.[4-9]' <<<"$depends" || fail "Depends does not ask for Qt 6.4 or later: $depends"
# The caret's state is read through Qt's private headers: the package holds to the exact Qt it was built with.
grep -qE 'qt6-base-abi \(= 6\.[0-9]+\.[0-9]+\)' <<<"$depends" || fail "Depends does not name the exact Qt: $depends"

dpkg-deb -c "$deb"
dpkg -x "$deb" "$scratch/root"
for f in usr/bin/corvane usr/lib/corvane/corvane_webpreview.so usr/share/applications/corvane.desktop \
         usr/share/man/man1/corvane.1.gz usr/share/doc/corvane/copyright usr/share/doc/corvane/changelog.gz \
         usr/share/metainfo/org.example.corvane.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/corvane.svg usr/share/icons/hicolor/48x48/apps/corvane.png; do
    [ -f "$scratch/root/$f" ] || fail "package lacks $f"
done
# The program itself links no part of the browser engine: only its plugin does.
! readelf -d "$scratch/root/usr/bin/corvane" | grep -qi webengine || fail "the program links QtWebEngine"
# Nothing outside /usr, and no build paths.
[ "$(ls "$scratch/root")" = usr ] || fail "package installs outside /usr: $(ls "$scratch/root")"

# apt accepts the file as a package whose dependencies it can satisfy (a simulation: nothing changes).
apt-get install -s -qq "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install -s"; }
# Lintian finds no error. Its warnings left: the ldconfig calls CPack puts in postinst and postrm for any
# shared object under /usr/lib (here the plugin, which needs none).
if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>&1 || true
    ! grep -q '^E: ' "$scratch/lintian.log" || { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }
else
    fail "lintian is not installed (./dev.sh installs it)"
fi
echo "debian package: ok ($deb)"
