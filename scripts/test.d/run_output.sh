#!/usr/bin/env bash
# scripts/run on a fresh clone of the committed tree prints only plain lines:
# no control character (no terminal escapes, no bells), and the game's own
# start-up log says one line per stage. The script stops after staging
# (GD_RUN_BUILD_ONLY=1); the staged game then starts headless and is asked
# to quit with SIGINT, which SDL turns into its quit event.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
status=0
# Control characters other than tab and line feed.
controls() { LC_ALL=C grep -c -P '[\x00-\x08\x0b-\x1f\x7f]' "$1" || true; }
if ! (cd "$work/clone" && GD_RUN_BUILD_ONLY=1 scripts/run) >"$work/run.log" 2>&1; then
    tail -n 40 "$work/run.log"
    echo "run_output: scripts/run failed on a fresh clone"
    exit 1
fi
n=$(controls "$work/run.log")
echo "run_output: scripts/run printed $(wc -l <"$work/run.log") lines, $n with control characters"
[ "$n" = 0 ] || { LC_ALL=C grep -n -P '[\x00-\x08\x0b-\x1f\x7f]' "$work/run.log" | cat -A | head; status=1; }
game="$work/clone/build/game"
(cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    timeout -s INT 5 ./gleamdeep) >"$work/game.log" 2>&1 || true
n=$(controls "$work/game.log")
echo "run_output: the game's start-up printed $(wc -l <"$work/game.log") lines, $n with control characters"
[ "$n" = 0 ] || { LC_ALL=C grep -n -P '[\x00-\x08\x0b-\x1f\x7f]' "$work/game.log" | cat -A | head; status=1; }
grep -q '^Cells: ' "$work/game.log" || { echo "run_output: no cell sheet line"; cat "$work/game.log"; status=1; }
if grep -q -e '^\.\.\. added cell' -e '^New bitmap loaded' -e '^Readed animation' "$work/game.log"; then
    echo "run_output: the cell sheet's details are printed without LOG_DETAIL"
    status=1
fi
exit $status
