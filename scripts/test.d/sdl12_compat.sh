#!/usr/bin/env bash
# The tests that open the video system, a second time on the SDL 1.2 that
# current distributions ship (the 1.2 API on SDL 2, from libsdl1.2-compat),
# first on LD_LIBRARY_PATH. The main ctest run uses the classic library.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
compat=/usr/lib/x86_64-linux-gnu/sdl12-compat
runtime() {
    local lib
    lib=$(LD_LIBRARY_PATH=${1:-} ldd build-test/tests/tests_app | awk '/libSDL-1.2/ {print $3}')
    lib=$(readlink -f "$lib")
    echo "$lib ($(dpkg-query -S "$lib" 2>/dev/null | cut -d: -f1) $(dpkg-query -W -f='${Version}' \
        "$(dpkg-query -S "$lib" 2>/dev/null | cut -d: -f1 | head -1)" 2>/dev/null))"
}
if [ ! -e "$compat/libSDL-1.2.so.0" ]; then
    echo "sdl12-compat: $compat/libSDL-1.2.so.0 is missing (libsdl1.2-compat)"
    exit 1
fi
echo "runtime of the main test run: $(runtime)"
echo "runtime of this run:          $(runtime "$compat")"
# SDL 2 keeps a few allocations of its own until exit; only those are let go.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
printf 'leak:libSDL2-2.0.so\nleak:libSDL-1.2.so\n' >"$supp"
export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
status=0
pids=()
names=(app menu gfx world_draw playthrough badfiles)
logs=$(mktemp -d)
for t in "${names[@]}"; do
    (cd build-test && ./tests/tests_"$t" >"$logs/$t.log" 2>&1) &
    pids+=($!)
done
for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then
        echo "sdl12-compat: tests_${names[$i]} passed ($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$logs/${names[$i]}.log"))"
    else
        echo "sdl12-compat: tests_${names[$i]} FAILED"
        grep -E '^\[  FAILED  \]|Failure|ERROR: |SUMMARY' "$logs/${names[$i]}.log" | head -40
        status=1
    fi
done
rm -rf "$logs"
exit $status
