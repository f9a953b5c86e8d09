#!/usr/bin/env bash
# installed_files.sh BUILD_DIR SCRATCH: installs into SCRATCH as DESTDIR and validates the desktop entry,
# the AppStream metadata and the icons against each other.
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/usr

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
    bin/corvane
    lib/corvane/corvane_webpreview.so
    share/man/man1/corvane.1.gz
    share/doc/corvane/copyright
    share/doc/corvane/changelog.gz
    share/applications/corvane.desktop
    share/metainfo/org.example.corvane.metainfo.xml
    share/icons/hicolor/scalable/apps/corvane.svg
)
for size in 16 32 48 64 128 256; do expected+=(share/icons/hicolor/${size}x${size}/apps/corvane.png); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "not installed: $f"; done
[ -x "$root/bin/corvane" ] || fail "bin/corvane is not executable"

# Each PNG must be drawn at the size its folder promises.
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/corvane.png")
    [ "$got" = "${size}x${size}" ] || fail "${size}x${size} icon is $got"
done

desktop=$root/share/applications/corvane.desktop
# Hints count as faults too: the validator exits 0 on them.
hints=$(desktop-file-validate "$desktop" 2>&1) || { echo "$hints" >&2; fail "desktop-file-validate"; }
[ -z "$hints" ] || { echo "$hints" >&2; fail "desktop-file-validate has remarks"; }
grep -qx 'Icon=corvane' "$desktop" || fail "desktop entry names another icon"
grep -qx 'Exec=corvane %F' "$desktop" || fail "desktop entry must hand corvane the files as paths"
grep -qx 'MimeType=text/html;application/xhtml+xml;' "$desktop" || fail "desktop entry's file types"
grep -qx 'GenericName=HTML Editor' "$desktop" || fail "generic name"
grep -qx 'Categories=Development;WebDevelopment;' "$desktop" || fail "categories"

metainfo=$root/share/metainfo/org.example.corvane.metainfo.xml
# Pedantic, so nothing is overlooked: any remark fails.
remarks=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || { echo "$remarks" >&2; fail "appstreamcli validate"; }
others=$(grep -E '^[EWIP]: ' <<<"$remarks" || true)
[ -z "$others" ] || { echo "$remarks" >&2; fail "appstreamcli validate has remarks"; }
grep -q '<launchable type="desktop-id">corvane.desktop</launchable>' "$metainfo" || fail "launchable"
grep -q '<release version="1.0.0"' "$metainfo" || fail "release 1.0.0"
# The software centre offers Corvane for the file types the desktop entry opens.
provided=$(sed -nE 's|.*<mediatype>(.*)</mediatype>.*|\1|p' "$metainfo" | tr '\n' ';')
[ "$provided" = "text/html;application/xhtml+xml;" ] || fail "metadata provides the media types \"$provided\""
# The tree as a whole: the metadata's launchable and the desktop entry it names belong together.
appstreamcli validate-tree --no-net "$scratch"
# The manual page reads without remarks.
remarks=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/corvane.1.gz" 2>&1 >/dev/null) \
    || { echo "$remarks" >&2; fail "man"; }
[ -z "$remarks" ] || { echo "$remarks" >&2; fail "the manual page has remarks"; }
echo "installed files: ok"
