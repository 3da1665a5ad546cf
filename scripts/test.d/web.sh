#!/usr/bin/env bash
# The browser game in Debian's headless Chromium, driven by playwright-core
# from npm, against the page served on 127.0.0.1 (tests/web/playthrough.js).
# The data and songs come from the test build's staged game, so only the
# game itself is compiled again, with emscripten. Tools that cannot be
# installed skip the step; a game that fails fails it.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
# shellcheck source=scripts/deps.sh
. scripts/deps.sh
start=$(date +%s)
skip() { echo "web: SKIPPED: $*"; exit 0; }
gd_install_deps emscripten opus-tools chromium >/dev/null 2>&1 || skip "emscripten or chromium cannot be installed"
command -v chromium >/dev/null || skip "no chromium on PATH"
command -v npm >/dev/null || gd_install_deps npm >/dev/null 2>&1 || skip "npm cannot be installed"
node=build-web/node
if [ ! -d "$node/node_modules/playwright-core" ]; then
    mkdir -p "$node"
    (cd "$node" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null 2>&1) ||
        skip "playwright-core cannot be installed from npm"
fi
native=build-test
[ -f "$native/game/game.dat" ] || native=build
if ! out=$(GD_WEB_NATIVE=$native ASAN_OPTIONS=detect_leaks=0 scripts/web 2>&1); then
    echo "$out" | tail -30
    echo "web: FAILED: the browser build failed"
    exit 1
fi
echo "$out" | tail -1

log=$(mktemp)
python3 -u -m http.server --bind 127.0.0.1 --directory build-web/site 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 50); do
    port=$(sed -n 's/.*127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { cat "$log"; echo "web: FAILED: the page could not be served"; exit 1; }
(cd build-web && node ../tests/web/playthrough.js "http://127.0.0.1:$port/" ../assets/solutions/easy01.keys \
    "$PWD/node/node_modules/playwright-core")
status=$?
echo "web: the step took $(($(date +%s) - start)) s"
exit $status
