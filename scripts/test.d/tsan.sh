#!/usr/bin/env bash
# The audio tests and the two-worlds test under ThreadSanitizer: the music
# player and its output thread share state, and two worlds stepped in two
# threads must share none; this build watches every access between them.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_TSAN=ON -DGD_SANITIZE=OFF \
    -DGD_BENCH=OFF >/dev/null
cmake --build build-tsan --target tests_audio tests_world_threads
export ALSOFT_DRIVERS=null
# FluidSynth loads soundfonts on OpenMP threads the sanitizer cannot see into.
export OMP_NUM_THREADS=1
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
# Some kernels randomise mappings more than ThreadSanitizer allows; run
# without address randomisation where setarch can turn it off.
run=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
fi
cd build-tsan
"${run[@]}" ctest -L tsan --output-on-failure -j"$(nproc)"
