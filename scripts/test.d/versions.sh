#!/usr/bin/env bash
# One version: CMakeLists.txt names it, and NEWS.md, debian/changelog and the
# AppStream releases list the same releases with the same dates, newest
# first. The window caption names only the major and minor version. Every
# file with a placeholder address is in docs/release.md's list.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail=0
bad() {
    echo "versions: FAIL: $*"
    fail=1
}

version=$(sed -n 's/^project(Gleamdeep VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || bad "CMakeLists.txt has version '$version', not MAJOR.MINOR.PATCH"
caption="Gleamdeep ${version%.*}"
grep -q "SDL_WM_SetCaption(\"$caption\"" gfx/video.cpp || bad "the window caption is not \"$caption\""

# "VERSION DATE" per release, newest first.
news=$(sed -n 's/^## \([0-9][0-9.]*\) (\([0-9-]*\))$/\1 \2/p' NEWS.md)
appstream=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' dist/*.metainfo.xml)
# The changelog's versions without the Debian revision ("1.7.1-1").
changelog=$(awk '
    /^gleamdeep \(/ { v = $2; gsub(/[()]/, "", v); sub(/-[^-]*$/, "", v) }
    /^ -- / { sub(/.*>  /, ""); print v "\t" $0 }' debian/changelog |
    while IFS=$'\t' read -r v d; do echo "$v $(date -u -d "$d" +%F)"; done)
[ "${news%% *}" = "$version" ] || bad "NEWS.md does not start with a section for $version"
[ "$appstream" = "$news" ] || { diff <(echo "$news") <(echo "$appstream") || true; bad "the AppStream releases differ from NEWS.md"; }
[ "$changelog" = "$news" ] || { diff <(echo "$news") <(echo "$changelog") || true; bad "debian/changelog differs from NEWS.md"; }

# The placeholder addresses stay listed in one place.
while IFS= read -r f; do
    [ "$f" = docs/release.md ] && continue
    grep -qF "| \`$f\` |" docs/release.md || bad "$f names a placeholder address but docs/release.md does not list it"
done < <(git ls-files -z 2>/dev/null | xargs -0 grep -lIE 'gleamdeep\.github\.io|gleamdeep\.invalid' 2>/dev/null || true)

[ $fail -eq 0 ] && echo "versions: $version in CMake, NEWS.md, debian/changelog and the AppStream releases"
exit $fail
