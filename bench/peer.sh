#!/usr/bin/env bash
# Our staged game against Debian's `epiphany` game (SDL 1.2, same genre) in
# one Xvfb session, both pinned to the same two cores, and the goals side by
# side:
#
#   - CPU % (100 = one core) and presented frames per second, 10 s in the
#     title menu and 10 s in play, on the classic SDL 1.2 (music off), and
#     on sdl12-compat (SDL 1.2 over SDL 2) at window scales 1 and 2;
#   - peak RSS with music off and on (classic);
#   - the first present with music on and off (median of 9 launches);
#   - the editor's CPU while idle against the game's in the title.
#
#   bench/peer.sh [build-dir]        (default: build; the game staged in build/game)
#
# Uses the rig in ../shared/rig (RIG=...): RIG_DISPLAY, RIG_STATE and
# RIG_SCREEN as the rig reads them (the screen defaults to 1920x1440x24 so a
# window at scale 2 fits). PEER_CPUS picks the two cores (default 2,3),
# PEER_SECONDS the length of each phase (10). A present is one MIT-SHM
# PutImage request (its first bytes 130, 3) in the program's writev calls,
# counted with strace after the CPU is measured.
#
# One run (loaded machine: load average 27-36 on 15 cores, cores 2,3):
#
#                  title CPU%  title fps  play CPU%   play fps    peak MB
# ours classic            1.6       54.0        1.2       50.7       27.8
# ours music on           2.1       55.3        3.0       50.6       41.9
# ours compat x1          3.1       54.3        4.4       51.0       33.3
# ours compat x2          7.9       55.0        9.0       49.6       49.6
# peer                    7.5        9.7       13.4       28.7       21.2
# editor idle CPU% 0.8; first present 57 ms with music, 67 ms without
#
# met: CPU title 0.21, play 0.09 (classic); compat x1 0.41 / 0.33; compat x2
# play 0.67, no frame dropped; first present; editor 0.50 of the title.
# NOT met: compat x2 title 1.05 (0.93 in a quieter run); peak RSS 1.31 music
# off, 1.98 music on (docs/app.md, Benchmarks, says where it goes).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rig=${RIG:-$(cd "$here/../.." && pwd)/shared/rig}
[ -x "$rig/launch" ] || rig=/work/shared/rig
export RIG_DISPLAY=${RIG_DISPLAY:-:83} RIG_STATE=${RIG_STATE:-/tmp/rig-peer} RIG_SCREEN=${RIG_SCREEN:-1920x1440x24}
secs=${PEER_SECONDS:-10}
cpus=${PEER_CPUS:-2,3}
compat=/usr/lib/x86_64-linux-gnu/sdl12-compat

need=()
command -v epiphany-game >/dev/null || [ -x /usr/games/epiphany-game ] || need+=(epiphany)
command -v strace >/dev/null || need+=(strace)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    lock=()
    [ -w /work/apt.lock ] && command -v flock >/dev/null && lock=(flock /work/apt.lock)
    $sudo "${lock[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
fi
[ -x "$build/game/gleamdeep" ] || { echo "no staged game in $build/game" >&2; exit 1; }
have_compat=0
[ -e "$compat/libSDL-1.2.so.0" ] && have_compat=1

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

pinned() { taskset -c "$cpus" "$@"; }

# One phase: CPU of $pid over $secs seconds while `keys` run, then its
# presents over the next $secs seconds (strace costs the program CPU, so it
# is not attached while the CPU is measured). Prints "cpu fps rss_peak_kb".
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
    local cpu presents rss
    cpu=$(sed -n 's/.*\bcpu_pct=\([0-9.]*\).*/\1/p' <<<"$m")
    rss=$(sed -n 's/.*\brss_peak_kb=\([0-9]*\).*/\1/p' <<<"$m")
    presents=$(grep -c 'writev([0-9]*, \[{iov_base="\\x82\\x03' "$trace" || true)
    echo "$cpu $(awk -v n="$presents" -v s="$secs" 'BEGIN { printf "%.1f", n / s }') $rss"
}

walk=(hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900 hold:Right:900 hold:Down:900 hold:Left:900 hold:Up:900
      hold:Right:900)

# Ours from a copy of the staged folder, so its game.cfg and save stay as
# they are: ours NAME MUSIC SCALE [ENV...]; sets <NAME>_{title,play}_{cpu,fps}
# and <NAME>_rss.
ours() {
    local name=$1 music=$2 scale=$3
    shift 3
    rm -rf "$work/ours"
    cp -r "$build/game" "$work/ours"
    printf 'FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC %s\nWINDOW_SCALE %s\n' \
        "$music" "$scale" >"$work/ours/game.cfg"
    pid=$(pinned env "$@" "$rig/launch" "$work/ours" ./gleamdeep 2>/dev/null)
    sleep 2
    local c f r
    read -r c f r < <(phase "$name-title")
    printf -v "${name}_title_cpu" %s "$c"
    printf -v "${name}_title_fps" %s "$f"
    "$rig/keys" "$pid" Return sleep:400 Return sleep:400 Return sleep:1500 >/dev/null
    read -r c f r < <(phase "$name-play" "${walk[@]}")
    printf -v "${name}_play_cpu" %s "$c"
    printf -v "${name}_play_fps" %s "$f"
    printf -v "${name}_rss" %s "$r"
    kill -TERM "$pid" 2>/dev/null || true
    sleep 1
    kill -KILL "$pid" 2>/dev/null || true
    pid=""
}

ours classic 0 1
ours music 1 1
if [ "$have_compat" = 1 ]; then
    ours compat1 0 1 LD_LIBRARY_PATH="$compat"
    ours compat2 0 2 LD_LIBRARY_PATH="$compat"
fi

peer=$(command -v epiphany-game || echo /usr/games/epiphany-game)
mkdir -p "$work/peer"
pid=$(HOME="$work/peer" pinned "$rig/launch" "$work/peer" "$peer" 2>/dev/null)
sleep 2
read -r peer_title_cpu peer_title_fps _ < <(phase peer-title)
"$rig/keys" "$pid" Return sleep:4000 >/dev/null
read -r peer_play_cpu peer_play_fps peer_rss < <(phase peer-play "${walk[@]}")
kill -KILL "$pid" 2>/dev/null || true
pid=""

# The editor on a new level, nothing touched.
rm -rf "$work/ed"
cp -r "$build/game" "$work/ed"
pid=$(pinned "$rig/launch" "$work/ed" ./gleamdeep-editor 2>/dev/null)
sleep 2
editor_cpu=$("$rig/measure" "$pid" "$secs" | sed -n 's/.*\bcpu_pct=\([0-9.]*\).*/\1/p')
kill -KILL "$pid" 2>/dev/null || true
pid=""

# Launch to the first MIT-SHM PutImage, from the first execve in the trace.
first_present() {
    local music=$1 runs=() r t ms
    rm -rf "$work/fp"
    cp -r "$build/game" "$work/fp"
    printf 'FULLSCREEN 0\nCOLOR_DEPTH 16\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 0\nMUSIC %s\n' "$music" >"$work/fp/game.cfg"
    for r in 1 2 3 4 5 6 7 8 9; do
        t="$work/fp.trace"
        rm -f "$t"
        (cd "$work/fp" && DISPLAY=$RIG_DISPLAY SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
            ALSOFT_CONF="$rig/audio/alsoft-null.conf" exec taskset -c "$cpus" strace -f --seccomp-bpf -ttt -qq \
            -e trace=execve,writev -e signal=none -s 4 -x -o "$t" ./gleamdeep >/dev/null 2>&1) &
        local spid=$!
        for _ in $(seq 300); do
            grep -q 'writev([0-9]*, \[{iov_base="\\x82\\x03' "$t" 2>/dev/null && break
            sleep 0.01
        done
        pkill -KILL -P "$spid" 2>/dev/null || true
        kill -KILL "$spid" 2>/dev/null || true
        wait "$spid" 2>/dev/null || true
        ms=$(awk '/execve\(/ && !t0 { t0 = $2 } /iov_base="\\x82\\x03/ { print int(($2 - t0) * 1000); exit }' "$t")
        runs+=("${ms:-9999}")
        sleep 0.3
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 5p
}
first_on=$(first_present 1)
first_off=$(first_present 0)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
row() { printf '%-16s %10s %10s %10s %10s %10s\n' "$@"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
row "" "title CPU%" "title fps" "play CPU%" "play fps" "peak MB"
row "ours classic" "$classic_title_cpu" "$classic_title_fps" "$classic_play_cpu" "$classic_play_fps" "$(mb "$classic_rss")"
row "ours music on" "$music_title_cpu" "$music_title_fps" "$music_play_cpu" "$music_play_fps" "$(mb "$music_rss")"
if [ "$have_compat" = 1 ]; then
    row "ours compat x1" "$compat1_title_cpu" "$compat1_title_fps" "$compat1_play_cpu" "$compat1_play_fps" "$(mb "$compat1_rss")"
    row "ours compat x2" "$compat2_title_cpu" "$compat2_title_fps" "$compat2_play_cpu" "$compat2_play_fps" "$(mb "$compat2_rss")"
fi
row "peer" "$peer_title_cpu" "$peer_title_fps" "$peer_play_cpu" "$peer_play_fps" "$(mb "$peer_rss")"
echo "editor idle CPU% $editor_cpu; first present ${first_on} ms with music, ${first_off} ms without (median of 9)"
echo
# Goals: name, figure, limit, met when figure <= limit.
goal() { printf '%-44s %8s  <= %-6s %s\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { print (a != "-" && a + 0 <= b + 0) ? "met" : "NOT met" }')"; }
goal "CPU title, classic (x peer)" "$(ratio "$classic_title_cpu" "$peer_title_cpu")" 0.25
goal "CPU play, classic (x peer)" "$(ratio "$classic_play_cpu" "$peer_play_cpu")" 0.25
if [ "$have_compat" = 1 ]; then
    goal "CPU title, sdl12-compat scale 1 (x peer)" "$(ratio "$compat1_title_cpu" "$peer_title_cpu")" 0.75
    goal "CPU play, sdl12-compat scale 1 (x peer)" "$(ratio "$compat1_play_cpu" "$peer_play_cpu")" 0.75
    goal "CPU title, sdl12-compat scale 2 (x peer)" "$(ratio "$compat2_title_cpu" "$peer_title_cpu")" 1.0
    goal "CPU play, sdl12-compat scale 2 (x peer)" "$(ratio "$compat2_play_cpu" "$peer_play_cpu")" 1.0
    # A dropped frame: scale 2 presents fewer frames than scale 1 (5 % slack for the counts).
    goal "frames dropped at scale 2, title (x scale 1)" "$(ratio "$compat1_title_fps" "$compat2_title_fps")" 1.05
    goal "frames dropped at scale 2, play (x scale 1)" "$(ratio "$compat1_play_fps" "$compat2_play_fps")" 1.05
fi
goal "peak RSS, music off (x peer)" "$(ratio "$classic_rss" "$peer_rss")" 1.0
goal "peak RSS, music on (x peer)" "$(ratio "$music_rss" "$peer_rss")" 1.5
goal "first present with music (ms)" "$first_on" 110
goal "editor idle CPU (x game's title)" "$(ratio "$editor_cpu" "$classic_title_cpu")" 1.0
echo "(screen $RIG_SCREEN, cores $cpus; CPU of the whole process, all threads; frame benchmarks: bench_draw, bench_present)"
