#!/usr/bin/env bash
# Every level of the six scenarios must be completed by its stored key script,
# played with the cell sheet the game ships.
set -euo pipefail
cd "$(dirname "$0")/../.."
gdplay=build-test/tools/gdplay/gdplay
cells=build-test/stage_tree/data/cells.txt
[ -x "$gdplay" ] || { echo "levels: $gdplay was not built"; exit 1; }
[ -f "$cells" ] || { echo "levels: $cells was not generated"; exit 1; }
"$gdplay" verify --stats --cells "$cells" \
    assets/data/levels_easy.txt assets/data/levels_medium.txt assets/data/levels_hard.txt \
    assets/data/levels_pack1.txt assets/data/levels_pack2.txt assets/data/levels_pack3.txt
