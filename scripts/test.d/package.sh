#!/usr/bin/env bash
# The Debian packages: built from a clean copy, lintian-clean (no warning or
# error on the source or the binary package), the autopkgtest passing, and a
# second build from another folder at another time byte-identical. A release
# build without the tests takes about a minute of processor time, so CI runs
# it every time.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v dpkg >/dev/null; then
    echo "package: skipped: dpkg is missing (not a Debian system)"
    exit 0
fi
log=build-deb.log
if scripts/package --check-reproducible >"$log" 2>&1; then
    grep -E '^(package: |[EWIPXO]: |[0-9]+ passed)' "$log"
else
    grep -v '^running with root privileges' "$log" | tail -n 60
    echo "package: FAIL (the whole log is in $log)"
    exit 1
fi
