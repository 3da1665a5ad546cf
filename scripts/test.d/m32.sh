#!/usr/bin/env bash
# The headless libraries and their tests built for 32-bit x86, where long and
# pointers are 32 bits (i386 and armhf Debian, the browser build): an offset
# or size test that only holds for 64-bit long shows here. LZO and GoogleTest
# are built from source with -m32, so no foreign architecture is added.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
# shellcheck source=scripts/deps.sh
. scripts/deps.sh
# shellcheck source=scripts/sources.sh
. scripts/sources.sh
skip() { echo "m32: SKIPPED: $*"; exit 0; }
gd_install_deps g++-multilib >/dev/null 2>&1 || skip "g++-multilib cannot be installed"
echo 'int main(){return 0;}' | g++ -m32 -x c++ -o /dev/null - 2>/dev/null ||
    skip "g++ -m32 cannot link a program"
lzo=$(gd_fetch_source lzo2) || skip "Debian's lzo2 source cannot be fetched"
[ -d /usr/src/googletest ] || skip "/usr/src/googletest is missing (libgtest-dev)"
set -e
cmake -S . -B build-m32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/m32.cmake -DGD_HEADLESS=ON \
    -DGD_LZO_SOURCE="$lzo" -DGD_GTEST_SOURCE=/usr/src/googletest \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_SANITIZE=ON >/dev/null
cmake --build build-m32
# A world test reads the staged cell sheet, which only a full build makes; it
# is text, the same for every target, so the test build's copy serves.
exclude=()
sheet=
for b in build-test build; do
    [ -f "$b/stage_tree/data/cells.txt" ] && sheet=$b/stage_tree/data/cells.txt && break
done
if [ -n "$sheet" ]; then
    mkdir -p build-m32/stage_tree/data
    cp "$sheet" build-m32/stage_tree/data/cells.txt
else
    echo "m32: no staged cell sheet (build the game first); the test that reads it is left out"
    exclude=(-E RuleTimingsMatchTheShippedSheet)
fi
cd build-m32
ctest --output-on-failure -j"$(nproc)" "${exclude[@]}"
