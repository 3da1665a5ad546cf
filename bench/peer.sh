#!/usr/bin/env bash
# Our staged game against Debian's `epiphany` game (SDL 1.2, same genre) in
# one Xvfb session: 10 s in the title menu and 10 s in play each, one after
# the other. Prints CPU % (100 = one core) and presented frames per second
# of both, and ours over the peer's. Each phase measures the CPU for 10 s,
# then counts presents for 10 s more.
#
#   bench/peer.sh [build-dir]        (default: build; the game staged in build/game)
#
# Uses the rig in ../shared/rig (RIG=...): RIG_DISPLAY, RIG_STATE and
# RIG_SCREEN as the rig reads them. A present is one MIT-SHM PutImage
# request (its first bytes 130, 3) in the program's writev calls, counted
# with strace.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rig=${RIG:-$(cd "$here/../.." && pwd)/shared/rig}
[ -x "$rig/launch" ] || rig=/work/shared/rig
export RIG_DISPLAY=${RIG_DISPLAY:-:83} RIG_STATE=${RIG_STATE:-/tmp/rig-peer}
secs=${PEER_SECONDS:-10}

if ! command -v epiphany-game >/dev/null && [ ! -x /usr/games/epiphany-game ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y -qq epiphany strace >/dev/null
fi
[ -x "$build/game/gleamdeep" ] || { echo "no staged game in $build/game" >&2; exit 1; }

started_x=0
if ! DISPLAY=$RIG_DISPLAY xdpyinfo >/dev/null 2>&1; then started_x=1; fi
"$rig/xstart" >/dev/null
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    if [ "$started_x" = 1 ]; then "$rig/xstop" >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# One phase: CPU of $pid over $secs seconds while `keys` run, then its
# presents over the next $secs seconds (strace costs the program CPU, so it
# is not attached while the CPU is measured). Prints "cpu fps".
phase() {
    local name=$1
    shift
    local trace="$work/$name.strace"
    ( [ $# -gt 0 ] && "$rig/keys" "$pid" "$@" "$@" >/dev/null 2>&1 ) &
    local kpid=$!
    local m
    m=$("$rig/measure" "$pid" "$secs")
    strace -f -qq -e trace=writev -e signal=none -s 4 -x -p "$pid" -o "$trace" &
    local spid=$!
    sleep "$secs"
    kill -INT "$spid" 2>/dev/null || true
    wait "$spid" 2>/dev/null || true
    wait "$kpid" 2>/dev/null || true
    local cpu presents
    cpu=$(sed -n 's/.*\bcpu_pct=\([0-9.]*\).*/\1/p' <<<"$m")
    presents=$(grep -c 'writev([0-9]*, \[{iov_base="\\x82\\x03' "$trace" || true)
    echo "$cpu $(awk -v n="$presents" -v s="$secs" 'BEGIN { printf "%.1f", n / s }')"
}

# Ours: a copy of the staged folder, so its game.cfg and save stay as they are.
cp -r "$build/game" "$work/ours"
printf 'FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC 0\n' >"$work/ours/game.cfg"
pid=$("$rig/launch" "$work/ours" ./gleamdeep 2>/dev/null)
sleep 2
read -r our_title_cpu our_title_fps < <(phase ours-title)
"$rig/keys" "$pid" Return sleep:400 Return sleep:400 Return sleep:1500 >/dev/null
read -r our_play_cpu our_play_fps < <(phase ours-play hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900 \
    hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900 hold:Right:900)
kill -TERM "$pid" 2>/dev/null || true
sleep 1
kill -KILL "$pid" 2>/dev/null || true

peer=$(command -v epiphany-game || echo /usr/games/epiphany-game)
mkdir -p "$work/peer"
pid=$(HOME="$work/peer" "$rig/launch" "$work/peer" "$peer" 2>/dev/null)
sleep 2
read -r peer_title_cpu peer_title_fps < <(phase peer-title)
"$rig/keys" "$pid" Return sleep:4000 >/dev/null
read -r peer_play_cpu peer_play_fps < <(phase peer-play hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900 \
    hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900 hold:Right:900)
kill -KILL "$pid" 2>/dev/null || true
pid=""

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
printf '%-7s %10s %10s %10s %10s\n' "" "title CPU%" "title fps" "play CPU%" "play fps"
printf '%-7s %10s %10s %10s %10s\n' ours "$our_title_cpu" "$our_title_fps" "$our_play_cpu" "$our_play_fps"
printf '%-7s %10s %10s %10s %10s\n' peer "$peer_title_cpu" "$peer_title_fps" "$peer_play_cpu" "$peer_play_fps"
printf '%-7s %10s %10s %10s %10s\n' ratio "$(ratio "$our_title_cpu" "$peer_title_cpu")" \
    "$(ratio "$our_title_fps" "$peer_title_fps")" "$(ratio "$our_play_cpu" "$peer_play_cpu")" \
    "$(ratio "$our_play_fps" "$peer_play_fps")"
echo "(screen ${RIG_SCREEN:-1024x768x24}; CPU of the whole process, all threads)"
