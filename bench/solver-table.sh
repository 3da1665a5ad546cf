#!/usr/bin/env bash
# Solves every shipped level from scratch on one thread, on two threads and
# on every core, replays each answer with `gdplay run`, and prints the table
# of docs/solver.md with the three side by side. Run on a quiet machine:
# times are wall-clock.
#
#   bench/solver-table.sh [--budget S] [--jobs N] [--only one|two|all] BUILD OUT
#
# BUILD is a Release build folder (gdplay and the staged cell sheet), OUT
# the folder for the scripts found and the raw results. One-thread runs go N
# levels at a time (default: every core), two-thread runs N/2 at a time,
# every-core runs one at a time.
set -euo pipefail
budget=60
jobs=$(nproc)
only=every
while [ $# -gt 2 ]; do
    case $1 in
    --budget) budget=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--budget S] [--jobs N] [--only one|all] BUILD OUT" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
gdplay=$build/tools/gdplay/gdplay
cells=$build/stage_tree/data/cells.txt
[ -x "$gdplay" ] && [ -f "$cells" ] || { echo "no gdplay or staged cell sheet in $build" >&2; exit 2; }
mkdir -p "$out/one" "$out/two" "$out/all"

levels=()
for list in easy medium hard pack1 pack2 pack3; do
    while read -r _ path; do
        [ "$path" = "" ] && continue
        levels+=("$(basename "$path" .dat)")
    done < <(grep -E '^[0-9]+ data/level/' "$src/assets/data/levels_$list.txt")
done

# solve MODE THREADS LEVEL: writes OUT/MODE/LEVEL.txt with the final line,
# then "replayed" when gdplay run completes the script found.
solve() {
    local mode=$1 threads=$2 l=$3
    local keys=$out/$mode/$l.keys res=$out/$mode/$l.txt
    rm -f "$keys"
    "$gdplay" solve --cells "$cells" "$src/assets/data/level/$l.dat" --threads "$threads" \
        --budget "$budget" --out "$keys" 2>&1 | tail -n 1 > "$res" || true
    if [ -f "$keys" ] && "$gdplay" run --cells "$cells" "$src/assets/data/level/$l.dat" "$keys" >/dev/null 2>&1; then
        echo replayed >> "$res"
    fi
}
export -f solve
export gdplay cells src out budget

if [ "$only" = every ] || [ "$only" = one ]; then
    printf '%s\n' "${levels[@]}" | xargs -P "$jobs" -I{} bash -c 'solve one 1 {}'
fi
if [ "$only" = every ] || [ "$only" = two ]; then
    printf '%s\n' "${levels[@]}" | xargs -P "$(( jobs > 1 ? jobs / 2 : 1 ))" -I{} bash -c 'solve two 2 {}'
fi
if [ "$only" = every ] || [ "$only" = all ]; then
    for l in "${levels[@]}"; do solve all "$(nproc)" "$l"; done
fi

# time, states and steps of one result ("--" when not solved)
cell() {
    local f=$1
    [ -f "$f" ] || { echo "| | |"; return; }
    local line
    line=$(head -n 1 "$f")
    if [[ $line =~ ^solved\ in\ ([0-9]+)\ steps:\ ([0-9]+)\ states,\ ([0-9.]+)\ s ]] && grep -q replayed "$f"; then
        echo "${BASH_REMATCH[3]} s | ${BASH_REMATCH[2]} | ${BASH_REMATCH[1]}"
    elif [[ $line =~ :\ ([0-9]+)\ states, ]]; then
        echo "-- | ${BASH_REMATCH[1]} | --"
    else
        echo "-- | | --"
    fi
}

echo "| level | stored steps | 1 thread: time | states | steps | 2 threads: time | states | steps | $(nproc) threads: time | states | steps |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for l in "${levels[@]}"; do
    stored=$("$gdplay" run --cells "$cells" "$src/assets/data/level/$l.dat" "$src/assets/solutions/$l.keys" 2>/dev/null |
        grep -oE 'step [0-9]+' | head -n 1 | grep -oE '[0-9]+' || true)
    echo "| $l | ${stored:-?} | $(cell "$out/one/$l.txt") | $(cell "$out/two/$l.txt") | $(cell "$out/all/$l.txt") |"
done
