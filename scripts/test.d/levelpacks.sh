#!/usr/bin/env bash
# Every shipped level with its solution, made into one level pack with
# gdpack pack and read back with gdpack check: each level passes the lint and
# is completed by the solution the pack carries.
set -euo pipefail
cd "$(dirname "$0")/../.."
gdpack=build-test/tools/gdpack/gdpack
game=build-test/game
[ -x "$gdpack" ] || { echo "levelpacks: $gdpack was not built"; exit 1; }
[ -f "$game/game.dat" ] || { echo "levelpacks: $game was not staged"; exit 1; }
tmp=$(mktemp -d /tmp/gd_levelpacks.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
"$gdpack" pack "$tmp/shipped.gdpack" \
    assets/data/levels_easy.txt assets/data/levels_medium.txt assets/data/levels_hard.txt \
    assets/data/levels_pack1.txt assets/data/levels_pack2.txt assets/data/levels_pack3.txt \
    --title "Every shipped level" --author "The Gleamdeep team" --version 1 \
    --description "The six scenarios with their solutions"
"$gdpack" check --game "$game" "$tmp/shipped.gdpack" | tee "$tmp/check.txt"
last=$(tail -n 1 "$tmp/check.txt")
[ "$last" = "66 passed, 0 failed" ] || { echo "levelpacks: expected 66 passed, 0 failed, got: $last"; exit 1; }
