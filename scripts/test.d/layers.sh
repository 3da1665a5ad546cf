#!/usr/bin/env bash
# Fails on an include that uses a layer its library does not link. The layer
# table is the build's own link graph (cmake/layers.cmake writes it): a file
# belongs to the library or program that compiles it, a header to the one
# that compiles its .cpp, else to the lowest library of its folder; a file may
# include the headers of its own library and of every library it links,
# directly or through others, and no library builds another folder's sources.
# SDL, OpenAL and FluidSynth headers need their package linked the same way.
# Every folder is checked; tests/ may use all.
# Then the check is shown to catch wrong includes planted in a copy.
set -euo pipefail
cd "$(dirname "$0")/../.."

table_dir=$(mktemp -d)
copy_dir=$(mktemp -d)
trap 'rm -rf "$table_dir" "$copy_dir"' EXIT
cmake -S . -B "$table_dir" -G Ninja -DGD_TESTS=OFF -DGD_BENCH=ON >/dev/null
table=$table_dir/layers.txt

# check ROOT: prints every include that breaks the table; 1 when there is one.
check() {
    local root=$1
    declare -A dir links srcs owner closure
    local name d l s
    while IFS='|' read -r name d l s; do
        case $d in tests | tests/*) continue ;; esac
        dir[$name]=$d
        links[$name]=$l
        srcs[$name]=$s
    done <"$table"

    # What a target links, directly or through the libraries it links.
    deps_of() {
        local t=$1 seen=" $1 " stack=("$1") x y
        while [ ${#stack[@]} -gt 0 ]; do
            x=${stack[-1]}
            unset 'stack[-1]'
            for y in ${links[$x]:-}; do
                [[ $seen == *" $y "* ]] && continue
                seen+="$y "
                [ -n "${dir[$y]:-}" ] && stack+=("$y")
            done
        done
        echo "$seen"
    }
    for name in "${!dir[@]}"; do closure[$name]=$(deps_of "$name"); done

    # The lowest library of each folder: the one with the fewest links.
    declare -A lowest
    for name in "${!dir[@]}"; do
        d=${dir[$name]}
        local cur=${lowest[$d]:-}
        if [ -z "$cur" ] || [ "$(wc -w <<<"${closure[$name]}")" -lt "$(wc -w <<<"${closure[$cur]}")" ]; then
            lowest[$d]=$name
        fi
    done
    for name in "${!dir[@]}"; do
        for s in ${srcs[$name]}; do [ -n "${owner[$s]:-}" ] || owner[$s]=$name; done
    done
    # web/ is configured only for the browser (under emcmake): its start is
    # the game program's, and may use what the game links.
    [ -n "${dir[gleamdeep]:-}" ] && [ -z "${lowest[web]:-}" ] && lowest[web]=gleamdeep
    owner_of() {
        local f=$1 stem
        [ -n "${owner[$f]:-}" ] && { echo "${owner[$f]}"; return; }
        stem=${f%.*}
        [ -n "${owner[$stem.cpp]:-}" ] && { echo "${owner[$stem.cpp]}"; return; }
        local d=${f%/*}
        while :; do
            [ -n "${lowest[$d]:-}" ] && { echo "${lowest[$d]}"; return; }
            [[ $d == */* ]] || break
            d=${d%/*}
        done
        echo ""
    }

    local status=0 f t inc o need
    # A folder is one library: none builds another folder's sources.
    for name in "${!dir[@]}"; do
        d=${dir[$name]}
        for s in ${srcs[$name]}; do
            [ "$d" = . ] || [[ $s == "$d"/* ]] || { echo "layers: $name ($d) builds $s from another folder"; status=1; }
        done
    done
    while IFS= read -r f; do
        t=$(owner_of "$f")
        if [ -z "$t" ]; then
            echo "layers: $f belongs to no library of the build"
            status=1
            continue
        fi
        while IFS= read -r inc; do
            case $inc in
                SDL/*) need=PkgConfig::SDL ;;
                AL/*) need=PkgConfig::OPENAL ;;
                fluidsynth.h) need=PkgConfig::FLUIDSYNTH ;;
                */*) [ -f "$root/$inc" ] || continue
                     o=$(owner_of "$inc")
                     [ -z "$o" ] || [ "$o" = "$t" ] && continue
                     need=$o ;;
                *) continue ;;
            esac
            if [[ ${closure[$t]} != *" $need "* ]]; then
                echo "layers: $f includes $inc, but $t does not link ${need#PkgConfig::}"
                status=1
            fi
        done < <(sed -nE 's/^\s*#\s*include\s*[<"]([^">]*)[">].*/\1/p' "$root/$f")
    done < <(cd "$root" && find . -path ./tests -prune -o -path './build*' -prune -o \
                 \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | grep -v '^build' | sort)
    return $status
}

status=0
check . || status=1
[ $status -eq 0 ] && echo "layers: every include keeps to what its library links"

# The check must catch a window header in the editor's headless model, a
# menu header in the solver's library, the game's app header in the editor's
# window (it shares only the front end with the game) and the effect list in
# the world (which only asks for effects in its events).
git ls-files -- '*.cpp' '*.h' | grep -v '^tests/' | while IFS= read -r f; do
    mkdir -p "$copy_dir/$(dirname "$f")"
    cp "$f" "$copy_dir/$f"
done
echo '#include "gfx/video.h"' >>"$copy_dir/editor/model.cpp"
echo '#include "menu/menu.h"' >>"$copy_dir/levelkit/lint.cpp"
echo '#include "app/app.h"' >>"$copy_dir/editor/app.cpp"
echo '#include "gfx/effects.h"' >>"$copy_dir/world/tick.cpp"
planted=$(check "$copy_dir" || true)
for f in editor/model.cpp levelkit/lint.cpp editor/app.cpp world/tick.cpp; do
    if ! grep -q "^layers: $f includes" <<<"$planted"; then
        echo "layers: a wrong include planted in $f went unnoticed"
        status=1
    fi
done
[ $status -eq 0 ] && echo "layers: wrong includes planted in a copy are caught"
exit $status
