#!/usr/bin/env bash
# Corvane's one entry point for developers and CI.
#   ./dev.sh run         install what is missing, build the program, start the editor
#   ./dev.sh test        install what is missing, build, run every test; then build again with clang's
#                        AddressSanitizer and UndefinedBehaviorSanitizer, run every test there and each
#                        fuzz target for FUZZ_SECONDS (30) seconds
#   ./dev.sh test quick  the plain build's tests only
#   ./dev.sh format      formats the sources as the test command's format check wants them
#   ./dev.sh build       build only
#   ./dev.sh bench [WORDS]  build the benchmark (not the tests) and run it: every command of a page
#                        window against the bare Qt primitive, as a table (only the cases whose name
#                        holds WORDS, when given)
#   ./dev.sh bench screen  key to screen on a virtual X screen: Corvane, the bare Qt editor and the peer
#                        editors installed, each key timed from XTest to the window's damage
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}
ASAN_DIR=${ASAN_DIR:-build-asan}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
FUZZ_TARGETS=(pagefile pagememo importedtext pagegenerator printerlayout)
# Build tools and Qt 6 from Debian 12, and GIO's headers (libglib2.0-dev) to start the desktop's web
# browser; poppler-utils reads printed PDFs back in the tests.
# The packaging tests: dpkg-dev and file for CPack's DEB dependencies, the desktop and AppStream validators,
# and an X server with xdotool and imagemagick to see the packaged program start; gio (libglib2.0-bin)
# opens a page through the desktop entry as a file manager does; lintian checks the package and man-db
# its manual page.
# The preview's browser engine plugin: QtWebEngine's headers and library; the SVG picture plugin
# (libqt6svg6) for pages' SVG pictures in the preview of Qt's rich text.
PACKAGES=(cmake g++ make qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev libqt6printsupport6 qt6-qpa-plugins libglib2.0-dev
          qt6-webengine-dev libqt6webenginewidgets6 libqt6svg6
          fonts-dejavu-core poppler-utils
          dpkg-dev file desktop-file-utils appstream xvfb xdotool imagemagick libglib2.0-bin lintian man-db
          libenchant-2-dev libenchant-2-2 hunspell-en-us)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # Another install running (an unattended upgrade, another build) holds the package manager's lock:
    # wait for it rather than fail.
    local lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# The sources' format, checked with clang-format 14 exactly: other versions format differently.
SOURCES=(app bench document fuzz markup pageformat platform preview tests wizard)
check_format() {
    find "${SOURCES[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 \
        | xargs -0 clang-format-14 --style=file --dry-run --Werror
}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
}

# The sanitizers' build: CORVANE_FUZZ puts ASan and UBSan on everything and libFuzzer under the targets.
build_sanitized() {
    cmake -S . -B "$ASAN_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCORVANE_FUZZ=ON >/dev/null
    cmake --build "$ASAN_DIR" -j"$(nproc)"
}

sanitizer_options() {
    export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1
    export QT_QPA_PLATFORM=offscreen
}

# Fuzzes one target on a copy of its corpus in a scratch folder, so the repository's corpus stays as it is.
fuzz_one() {
    local name=$1 dir exe flags=()
    dir="$(realpath "$ASAN_DIR")/fuzz-runs/$name"
    exe="$(realpath "$ASAN_DIR")/fuzz/fuzz_$name"
    rm -rf "$dir"
    mkdir -p "$dir/corpus"
    cp fuzz/corpus/"$name"/* "$dir/corpus/"
    case $name in
    pagefile | pagememo)
        # Qt's widgets keep caches that grow from input to input, so a leak check after each input
        # would scan the heap nearly every time; leaks are still reported when the run ends.
        flags+=(-detect_leaks=0) ;;
    esac
    if "$exe" -max_total_time="$FUZZ_SECONDS" -max_len=40000 -timeout=60 \
        -artifact_prefix="$dir/" "${flags[@]}" "$dir/corpus" >"$dir/log" 2>&1; then
        echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/log")"
    else
        tail -n 40 "$dir/log"
        echo "fuzz_$name FAILED: its log and the input that broke it are in $dir"
        return 1
    fi
}

# Every target, as many at once as there are cores.
fuzz_all() {
    local running=0 failed=0 name
    for name in "${FUZZ_TARGETS[@]}"; do
        if [ "$running" -ge "$(nproc)" ]; then
            wait -n || failed=1
            running=$((running - 1))
        fi
        fuzz_one "$name" &
        running=$((running + 1))
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$((running - 1))
    done
    return "$failed"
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
    quick=false
    [ "${2:-}" = quick ] && quick=true
    if $quick; then install_missing clang-format-14; else install_missing clang-format-14 clang-14 libclang-rt-14-dev; fi
    check_format
    build
    (cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
    $quick && exit 0
    build_sanitized
    sanitizer_options
    # The soak test runs for minutes in the plain build; under the sanitizers it would take far longer.
    # The browser engine's tests stay out too: QtWebEngine is not built for the sanitizers.
    (cd "$ASAN_DIR" && ctest --output-on-failure -j"$(nproc)" -LE 'soak|webengine')
    fuzz_all
    ;;
build)
    install_missing
    build
    ;;
bench)
    shift
    if [ "${1:-}" = screen ]; then
        # Key to screen on a virtual X screen: an X server and the X libraries the bench's client types
        # and watches through, for this command alone.
        install_missing xvfb libx11-dev libxtst-dev libxdamage-dev
        cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$BUILD_DIR" -j"$(nproc)" --target corvane corvane_webpreview bench_screen bench_screen_bare
        display=90
        while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
        Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        trap 'kill "$xvfb" 2>/dev/null' EXIT
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
        DISPLAY=":$display" "$BUILD_DIR/bench/bench_screen" "$BUILD_DIR/corvane" "$BUILD_DIR/bench/bench_screen_bare"
        exit
    fi
    install_missing
    build --target corvane_bench
    exec "$BUILD_DIR/bench/corvane_bench" "$@"
    ;;
format)
    install_missing clang-format-14
    find "${SOURCES[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format-14 --style=file -i
    ;;
*)
    echo "usage: $0 run|test [quick]|build|format|bench [WORDS|screen]" >&2
    exit 2
    ;;
esac
