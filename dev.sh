#!/usr/bin/env bash
# Corvane's one entry point for developers and CI.
#   ./dev.sh run    install what is missing, build the program, start the editor
#   ./dev.sh test   install what is missing, build, run every test
#   ./dev.sh build  build only
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}
# Build tools and Qt 6 from Debian 12; poppler-utils reads printed PDFs back in the tests.
# The packaging tests: dpkg-dev and file for CPack's DEB dependencies, the desktop and AppStream validators,
# and an X server with xdotool and imagemagick to see the packaged program start; gio (libglib2.0-bin)
# opens a page through the desktop entry as a file manager does.
PACKAGES=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libqt6printsupport6 qt6-qpa-plugins
          fonts-dejavu-core poppler-utils
          dpkg-dev file desktop-file-utils appstream xvfb xdotool imagemagick libglib2.0-bin)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
}

case "${1:-}" in
run)
    # Without a display Qt would end with a list of its platform plugins; QT_QPA_PLATFORM picks one itself.
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
        echo "$0 run: Corvane needs a graphical session (no DISPLAY or WAYLAND_DISPLAY); try: xvfb-run $0 run" >&2
        exit 1
    fi
    install_missing
    build --target corvane
    exec "$BUILD_DIR/corvane"
    ;;
test)
    install_missing
    build
    cd "$BUILD_DIR"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
build)
    install_missing
    build
    ;;
*)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
