#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Vorn, then runs it or its tests.
#   ./build.sh run     build, then start the Standalone app (without a display: build the plug-ins and say where)
#   ./build.sh test    build, then run every test
#   ./build.sh test --sanitize
#                      the same in a build of its own (build-sanitize/), with AddressSanitizer and
#                      UndefinedBehaviorSanitizer: any report fails the test that made it
#   ./build.sh build   build only
set -euo pipefail

cd "$(dirname "$0")"
action="${1:-run}"
build_dir="${VORN_BUILD_DIR:-build}"

# fonts-dejavu-core: the tests draw preset names with characters that the embedded Barlow faces
# lack ("♪") in an installed typeface that has them; DejaVu Sans does.
# libjack-jackd2-dev: the headers of the Standalone's JACK backend (the JACK library itself is
# loaded when the Standalone starts, where it is installed).
packages=(build-essential cmake ninja-build pkg-config git
          juce-modules-source libcurl4-gnutls-dev
          libgtest-dev libbenchmark-dev
          xvfb xauth lilv-utils liblilv-dev libxtst-dev patch fonts-dejavu-core
          libjack-jackd2-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build() {
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build_dir"
}

artefacts="$build_dir/Vorn_artefacts/Release"

# Starts the given number of virtual displays (1920 x 1080, 24 bits) for the test run, on free
# display numbers, and lists them for CTest as the resource "displays" (ids d<number>); a test
# that needs a display is given one for its run (tests/editor/XDisplayForTests.cpp). The displays
# end with this script.
start_test_displays() {
    local count="$1" spec="$2" ids=()
    display_dir="$(mktemp -d)"
    trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$display_dir"' EXIT

    for ((i = 0; i < count; i++)); do
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_dir/$i" 2>/dev/null &
    done

    for ((i = 0; i < count; i++)); do
        local waited=0
        until [ -s "$display_dir/$i" ]; do
            if (( waited++ > 600 )); then
                echo "A virtual display did not start (Xvfb)." >&2
                exit 1
            fi
            sleep 0.1
        done
        ids+=("{\"id\": \"d$(tr -dc 0-9 < "$display_dir/$i")\"}")
    done

    local IFS=,
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "${ids[*]}" > "$spec"
}

case "$action" in
    run)
        install_missing
        build
        # The factory Init preset goes where an installed Vorn reads it, as `cmake --install` puts
        # it (the install's presets component: <VORN_SYSTEM_DATA_DIR>/Belvik/Vorn/presets).
        init_preset="$(sed -n 's/^VORN_SYSTEM_DATA_DIR:PATH=//p' "$build_dir/CMakeCache.txt")/Belvik/Vorn/presets/Init.bvpreset"
        if ! cmp -s "$build_dir/presets/Init.bvpreset" "$init_preset"; then
            echo "Installing the factory Init preset: $init_preset"
            as_root cmake --install "$build_dir" --component presets
            # Under sudo the install's list of what it wrote would stay root's, in the builder's folder.
            [ "$(id -u)" -eq 0 ] || as_root chown "$(id -u):$(id -g)" "$build_dir/install_manifest_presets.txt"
        fi
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            exec "$artefacts/Standalone/Vorn"
        fi
        echo "No display: the Standalone app cannot start here. The plug-ins are built:"
        echo "  VST3:       $artefacts/VST3/Vorn.vst3"
        echo "  LV2:        $artefacts/LV2/Vorn.lv2"
        echo "  Standalone: $artefacts/Standalone/Vorn"
        ;;
    test)
        install_missing
        if [ "${2:-}" = --sanitize ]; then
            # Its own folder, so that the normal build is never touched; the options stay in its cache.
            build_dir="build-sanitize"
            cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_SANITIZE=ON -DVORN_BUILD_BENCHMARKS=OFF
            # Undefined behaviour stops the test, as a memory fault does; leaks are checked at exit.
            export ASAN_OPTIONS="detect_leaks=1"
            export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        elif [ -n "${2:-}" ]; then
            echo "usage: $0 test [--sanitize]" >&2
            exit 2
        fi
        build
        # Most tests wait on timers, windows and the X server rather than compute: twice as many run
        # at a time as there are processors. The tests that open windows each get a virtual
        # display of their own, so that they can run side by side (see start_test_displays).
        jobs="${VORN_TEST_JOBS:-$(( 2 * $(nproc) ))}"
        start_test_displays "$jobs" "$build_dir/test-displays.json"
        cd "$build_dir"
        ctest --output-on-failure -j "$jobs" --resource-spec-file test-displays.json
        ;;
    build)
        install_missing
        build
        ;;
    *)
        echo "usage: $0 [run|test [--sanitize]|build]" >&2
        exit 2
        ;;
esac
