#!/usr/bin/env bash
# The editor's search thread and its frame loop under ThreadSanitizer: the
# window reads the search's status every frame while the thread writes it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_TSAN=ON -DGD_SANITIZE=OFF \
    -DGD_BENCH=OFF >/dev/null
cmake --build build-tsan --target tests_editor gdplay
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
run=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" build-tsan/tests/tests_editor --gtest_filter='EditorThreads.*:EditorSolver.*:Window.*'
