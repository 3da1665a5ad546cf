#!/usr/bin/env bash
# Fails on an include that breaks the layers of docs/architecture.md: each
# folder may include only the folders listed for it (and system headers).
# gfx/effects.h and app/config.h are headless and built into
# gd_core, so they count as core.
set -euo pipefail
cd "$(dirname "$0")/../.."

declare -A allowed=(
    [core]="core pack"
    [pack]="pack"
    [platform]="platform"
    [audio]="audio core pack platform"
    [world]="world core pack"
    [gfx]="gfx core pack world SDL"
    [menu]="menu core pack platform audio world gfx"
    [app]="app core pack platform audio world gfx menu SDL"
    [tools/gdplay]="tools core pack world SDL"
)

status=0
for dir in "${!allowed[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        inc=$(sed -E 's/.*#include [<"]([^">]*)[">].*/\1/' <<<"${hit#*:}")
        case $inc in
            gfx/effects.h | app/config.h) layer=core ;;
            SDL/*) layer=SDL ;;
            AL/* | fluidsynth.h) layer=audio-lib ;;
            */*) layer=${inc%%/*} ;;
            *) continue ;;
        esac
        # A subfolder of tools/ includes by its full path.
        [ "$layer" = tools ] && [ "${inc#"$dir"/}" != "$inc" ] && continue
        [ "$layer" = audio-lib ] && { [ "$dir" = audio ] || [ "$dir" = platform ]; } && continue
        if ! grep -qw -- "$layer" <<<"${allowed[$dir]}"; then
            echo "layers: $file includes $inc ($dir may not use $layer)"
            status=1
        fi
    done < <(grep -rnE '^\s*#\s*include\s*[<"](SDL/|AL/|fluidsynth|core/|pack/|platform/|audio/|world/|gfx/|menu/|app/|tools/)' \
        "$dir" --include='*.cpp' --include='*.h' | cut -d: -f1,3-)
done
[ $status -eq 0 ] && echo "layers: every include keeps to its layer"
exit $status
