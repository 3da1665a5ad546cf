#!/usr/bin/env bash
# Solves every shipped level and the test caves of tests/solver/fixtures
# from scratch on one thread, on two threads and on every core, replays each
# answer with `gdplay run`, and prints the table of docs/solver.md with the
# three side by side. Run on a quiet machine, or give it cores of its own:
# times are wall-clock.
#
#   bench/solver-table.sh [--budget S] [--jobs N] [--cpus LIST] [--only one|two|all] BUILD OUT
#
# BUILD is a Release build folder (gdplay and the staged cell sheet), OUT
# the folder for the scripts found and the raw results. One-thread runs go N
# levels at a time (default: every core), two-thread runs N/2 at a time,
# every-core runs one at a time. --cpus pins every run to those cores
# (taskset), which then count as every core.
set -euo pipefail
budget=60
jobs=
cpus=
only=every
while [ $# -gt 2 ]; do
    case $1 in
    --budget) budget=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--budget S] [--jobs N] [--cpus LIST] [--only one|two|all] BUILD OUT" >&2; exit 2; }
pin=()
cores=$(nproc)
if [ -n "$cpus" ]; then
    pin=(taskset -c "$cpus")
    cores=$("${pin[@]}" nproc)
fi
jobs=${jobs:-$cores}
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
# The test caves after them (some have no answer, on purpose).
for f in "$src"/tests/solver/fixtures/*.dat; do
    levels+=("fixture:$(basename "$f" .dat)")
done

# The level file of a name from the list.
levelfile() {
    case $1 in
    fixture:*) echo "$src/tests/solver/fixtures/${1#fixture:}.dat" ;;
    *) echo "$src/assets/data/level/$1.dat" ;;
    esac
}

# solve MODE THREADS LEVEL: writes OUT/MODE/LEVEL.txt with the final line,
# then "replayed" when gdplay run completes the script found.
solve() {
    local mode=$1 threads=$2 l=$3
    local keys=$out/$mode/${l#fixture:}.keys res=$out/$mode/${l#fixture:}.txt file
    file=$(levelfile "$l")
    rm -f "$keys"
    $pinned "$gdplay" solve --cells "$cells" "$file" --threads "$threads" \
        --budget "$budget" --out "$keys" 2>&1 | tail -n 1 > "$res" || true
    if [ -f "$keys" ] && "$gdplay" run --cells "$cells" "$file" "$keys" >/dev/null 2>&1; then
        echo replayed >> "$res"
    fi
}
pinned="${pin[*]}"
export -f solve levelfile
export gdplay cells src out budget pinned

if [ "$only" = every ] || [ "$only" = one ]; then
    printf '%s\n' "${levels[@]}" | xargs -P "$jobs" -I{} bash -c 'solve one 1 {}'
fi
if [ "$only" = every ] || [ "$only" = two ]; then
    printf '%s\n' "${levels[@]}" | xargs -P "$(( jobs > 1 ? jobs / 2 : 1 ))" -I{} bash -c 'solve two 2 {}'
fi
if [ "$only" = every ] || [ "$only" = all ]; then
    for l in "${levels[@]}"; do solve all "$cores" "$l"; done
fi

# time, states and steps of one result ("--" when not solved)
cell() {
    local f=$1
    [ -f "$f" ] || { echo "| | |"; return; }
    local line
    line=$(head -n 1 "$f")
    if [[ $line =~ ^solved\ in\ ([0-9]+)\ steps:\ ([0-9]+)\ states,\ ([0-9.]+)\ s ]] && grep -q replayed "$f"; then
        echo "${BASH_REMATCH[3]} s | ${BASH_REMATCH[2]} | ${BASH_REMATCH[1]}"
    elif [[ $line =~ ^no\ solution:\ every\ state.*:\ ([0-9]+)\ states, ]]; then
        echo "none | ${BASH_REMATCH[1]} | --"
    elif [[ $line =~ :\ ([0-9]+)\ states, ]]; then
        echo "-- | ${BASH_REMATCH[1]} | --"
    else
        echo "-- | | --"
    fi
}

echo "| level | stored steps | 1 thread: time | states | steps | 2 threads: time | states | steps | $cores threads: time | states | steps |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for l in "${levels[@]}"; do
    n=${l#fixture:}
    stored=
    if [ -f "$src/assets/solutions/$n.keys" ]; then
        stored=$("$gdplay" run --cells "$cells" "$(levelfile "$l")" "$src/assets/solutions/$n.keys" 2>/dev/null |
            grep -oE 'step [0-9]+' | head -n 1 | grep -oE '[0-9]+' || true)
    fi
    echo "| $l | ${stored:--} | $(cell "$out/one/$n.txt") | $(cell "$out/two/$n.txt") | $(cell "$out/all/$n.txt") |"
done
# Solved (and replayed) per column, and the slowest of them.
echo
for mode in one two all; do
    solved=0 slowest=0 at=
    for l in "${levels[@]}"; do
        f=$out/$mode/${l#fixture:}.txt
        [ -f "$f" ] && grep -q replayed "$f" || continue
        solved=$((solved + 1))
        t=$(grep -oE '[0-9.]+ s,' "$f" | head -n 1 | grep -oE '[0-9.]+')
        if awk -v a="$t" -v b="$slowest" 'BEGIN { exit !(a > b) }'; then slowest=$t at=${l#fixture:}; fi
    done
    echo "$mode: $solved of ${#levels[@]} solved and replayed; slowest $at at $slowest s"
done
