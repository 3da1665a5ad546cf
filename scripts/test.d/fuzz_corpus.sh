#!/usr/bin/env bash
# Every fuzz target once over each input of its seed corpus, in the clang
# build build-fuzz/: the inputs that once crashed a reader stay fixed.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tests/fuzz/build.sh
status=0
for t in "${GD_FUZZ_TARGETS[@]}"; do
    log=build-fuzz/corpus-$t.log
    if build-fuzz/tests/fuzz_"$t" -runs=0 -timeout=30 "$PWD/tests/fuzz/corpus/$t" >"$log" 2>&1; then
        echo "fuzz_$t: $(find "tests/fuzz/corpus/$t" -type f | wc -l) inputs fine"
    else
        echo "fuzz_$t FAILED:"
        grep -E "ERROR|SUMMARY|runtime error|Running:" "$log" | tail -20 || true
        status=1
    fi
done
exit $status
