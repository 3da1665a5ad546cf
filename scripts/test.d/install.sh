#!/usr/bin/env bash
# The installed game: desktop entries, metadata, manual pages and launcher
# pass their checkers; an install into a temporary DESTDIR starts from a fresh
# player folder, writes nothing under the prefix, keeps the options and the
# quick save in the XDG folders (moving an older player folder's over, losing
# nothing), and an upgrade keeps the player's progress while bringing in new
# levels. The installed tools work from any folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${GD_INSTALL_TEST_BUILD:-build-test}
fail=0
bad() {
    echo "install: FAIL: $*"
    fail=1
}

# --- checkers --------------------------------------------------------------
for f in dist/*.desktop; do
    desktop-file-validate "$f" || bad "desktop-file-validate $f"
done
for f in dist/*.metainfo.xml; do
    appstreamcli validate --no-net --pedantic "$f" >/tmp/gd_appstream.$$ 2>&1 ||
        { cat /tmp/gd_appstream.$$; bad "appstreamcli validate $f"; }
    rm -f /tmp/gd_appstream.$$
done
for page in "$build"/dist/*.6; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings"; bad "man --warnings $page"; }
    lexgrog "$page" >/dev/null || bad "lexgrog $page"
done
shellcheck -s sh "$build/dist/gleamdeep" || bad "shellcheck of the launcher"
shellcheck -x scripts/package scripts/test.d/install.sh || bad "shellcheck of the packaging scripts"

# --- the launcher merges level lists with the game's rules -----------------
# A bare tree with a stand-in game and the real headless player: only the
# launcher's own work is seen.
fixtures=tests/stage
gdplay=$build/tools/gdplay/gdplay
mtmp=$(mktemp -d /tmp/gd_merge.XXXXXX)
mkdir -p "$mtmp/games" "$mtmp/lib/games/gleamdeep" "$mtmp/share/games/gleamdeep/data" "$mtmp/xdg/gleamdeep/data"
cp "$build/dist/gleamdeep" "$mtmp/games/gleamdeep"
printf '#!/bin/sh\nexit 0\n' >"$mtmp/lib/games/gleamdeep/gleamdeep"
chmod +x "$mtmp/lib/games/gleamdeep/gleamdeep"
cp "$gdplay" "$mtmp/lib/games/gleamdeep/gdplay"
cp "$fixtures/merge_shipped.txt" "$mtmp/share/games/gleamdeep/data/levels_x.txt"
: >"$mtmp/share/games/gleamdeep/data/levels_mine.txt"
cp "$fixtures/merge_players.txt" "$mtmp/xdg/gleamdeep/data/levels_x.txt"
chmod 600 "$mtmp/xdg/gleamdeep/data/levels_x.txt"
printf '0 data/level/my1.dat\n' >"$mtmp/xdg/gleamdeep/data/levels_mine.txt"
HOME=$mtmp XDG_DATA_HOME=$mtmp/xdg sh "$mtmp/games/gleamdeep" || bad "the launcher failed on the merge fixture"
cmp -s "$fixtures/merge_expected.txt" "$mtmp/xdg/gleamdeep/data/levels_x.txt" ||
    { diff "$fixtures/merge_expected.txt" "$mtmp/xdg/gleamdeep/data/levels_x.txt" || true; bad "the launcher's merge differs"; }
[ "$(stat -c %a "$mtmp/xdg/gleamdeep/data/levels_x.txt")" = 600 ] || bad "the launcher's merge changed the list's mode"
[ "$(cat "$mtmp/xdg/gleamdeep/data/levels_mine.txt")" = "0 data/level/my1.dat" ] ||
    bad "a list shipped empty (the player's own) was merged"
# The same installed lists again: nothing runs, nothing changes; no
# temporary file is left.
printf '44444 data/level/mine.dat\n' >>"$mtmp/xdg/gleamdeep/data/levels_x.txt"
cp "$mtmp/xdg/gleamdeep/data/levels_x.txt" "$mtmp/before.txt"
HOME=$mtmp XDG_DATA_HOME=$mtmp/xdg sh "$mtmp/games/gleamdeep" || bad "the launcher failed on its second start"
cmp -s "$mtmp/before.txt" "$mtmp/xdg/gleamdeep/data/levels_x.txt" || bad "a second start changed the player's list"
leftover=$(find "$mtmp/xdg" -name '*.new' -o -name '*.tmp' -o -name '*.XXXXXX' | head -n 1)
[ -z "$leftover" ] || bad "the launcher left $leftover"

# Staging over a played folder keeps the player's options and marks.
mkdir -p "$mtmp/stage/game/data"
printf 'MUSIC 0\n' >"$mtmp/stage/game/game.cfg"
sed '1s/^0 /77 /' assets/data/levels_easy.txt >"$mtmp/stage/game/data/levels_easy.txt"
cmake -DSRC="$PWD" -DBIN="$mtmp/stage" -DGAME="$mtmp/stage/game" -DEXE=/bin/true -DGDPLAY="$PWD/$gdplay" \
    -P cmake/stage_game.cmake
[ "$(cat "$mtmp/stage/game/game.cfg")" = "MUSIC 0" ] || bad "staging replaced a player's game.cfg"
[ "$(head -c 3 "$mtmp/stage/game/data/levels_easy.txt")" = "77 " ] || bad "staging lost a player's mark"
grep -qx "MUSIC 1" "$mtmp/stage/install_tree/game.cfg" || bad "the tree to install lacks the shipped game.cfg"
cmp -s assets/data/levels_easy.txt "$mtmp/stage/install_tree/data/levels_easy.txt" ||
    bad "the tree to install holds a played level list"
rm -rf "$mtmp"

# --- install and run -------------------------------------------------------
if ! command -v dpkg >/dev/null; then
    echo "install: skipped the install test: dpkg is missing (not a Debian system)"
    exit $fail
fi
tmp=$(mktemp -d /tmp/gd_install.XXXXXX)
game_pid=
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
root=$tmp/root
prefix=/usr
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
inst=$root$prefix
share=$inst/share/games/gleamdeep
for f in games/gleamdeep lib/games/gleamdeep/gleamdeep share/games/gleamdeep/game.dat \
    share/games/gleamdeep/game.cfg share/games/gleamdeep/data/levels_easy.txt \
    share/applications/gleamdeep.desktop share/metainfo/io.github.gleamdeep.gleamdeep.metainfo.xml \
    share/man/man6/gleamdeep.6 share/man/man6/gleamdeep-editor.6 share/man/man6/gleamdeep-play.6 \
    share/man/man6/gleamdeep-pack.6 share/applications/gleamdeep-editor.desktop \
    games/gleamdeep-editor games/gleamdeep-play games/gleamdeep-pack lib/games/gleamdeep/gdplay \
    share/doc/gleamdeep/levels.md share/doc/gleamdeep/screenshots/title.png; do
    [ -e "$inst/$f" ] || bad "$f was not installed"
done
# Every program on the path has its manual page, and each desktop entry
# starts one of them; a type a desktop entry opens is one an installed MIME
# package defines.
for prog in "$inst"/games/*; do
    [ -e "$inst/share/man/man6/${prog##*/}.6" ] || bad "${prog##*/} has no manual page"
done
for entry in "$inst"/share/applications/*.desktop; do
    desktop-file-validate "$entry" || bad "desktop-file-validate $entry"
    exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$inst/games/$exe" ] || bad "$entry starts $exe, which is not installed"
    for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
        grep -qs "<mime-type type=\"$type\"" "$inst"/share/mime/packages/*.xml ||
            bad "$entry opens $type, which no installed MIME package defines"
    done
done
grep -qx 'Exec=gleamdeep-editor %f' "$inst/share/applications/gleamdeep-editor.desktop" ||
    bad "the editor's desktop entry does not pass the file it opens"
for f in "$inst"/share/mime/packages/*.xml; do
    [ -e "$f" ] || continue
    xmllint --noout "$f" || bad "xmllint $f"
done
for size in 32 48 64 128 256; do
    png=$inst/share/icons/hicolor/${size}x$size/apps/gleamdeep.png
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x$size" ] || bad "icon $png is $dims"
done

# The tools run where they are started, so relative arguments work.
(cd "$tmp" && "$inst/games/gleamdeep-pack" --extract "$share/game.dat" tree >/dev/null) ||
    bad "gleamdeep-pack --extract of the installed game.dat failed"
cp "$share"/data/levels_*.txt "$tmp/tree/data/"
out=$(cd "$tmp" && "$inst/games/gleamdeep-play" verify --cells tree/data/cells.txt --solutions tree/data/solutions \
    tree/data/levels_easy.txt) || bad "gleamdeep-play verify of the installed easy levels failed: $out"
[[ "$out" == *" passed, 0 failed" ]] || bad "gleamdeep-play verify said '$out'"

home=$tmp/home
mkdir -p "$home"
player=$home/xdg/gleamdeep
cfg=$home/config/gleamdeep/game.cfg
save=$home/state/gleamdeep/save.dat
xdg() { env HOME="$home" XDG_DATA_HOME="$home/xdg" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" "$@"; }
snapshot() { (cd "$root" && find . -printf '%p %y %s %m %T@ %l\n' | sort); }

# Starts the launcher from another folder, lets the game reach its loop and
# ends it with SIGTERM, as a logout would. The game must exit 0.
run_game() {
    local log=$tmp/run$1.log
    (cd "$tmp" && exec env HOME="$home" XDG_DATA_HOME="$home/xdg" XDG_CONFIG_HOME="$home/config" \
        XDG_STATE_HOME="$home/state" LC_ALL= LC_MESSAGES= LANG=fr_FR.UTF-8 SDL_VIDEODRIVER=dummy \
        "$inst/games/gleamdeep" >"$log" 2>&1) &
    game_pid=$!
    for _ in $(seq 1 300); do
        grep -aq "SDL initialized" "$log" 2>/dev/null && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 2
    kill -TERM "$game_pid" 2>/dev/null || true
    local rc=0
    wait "$game_pid" || rc=$?
    game_pid=
    [ "$rc" -eq 0 ] || { tail -n 20 "$log"; bad "run $1: the game ended with $rc"; }
    grep -aq "Quiting" "$log" || bad "run $1: the game did not shut down in order"
}

before=$(snapshot)
run_game 1
[ "$(snapshot)" = "$before" ] || bad "the first run wrote under the install prefix"
for f in data/levels_easy.txt data/levels_medium.txt data/levels_hard.txt \
    data/levels_pack1.txt data/levels_pack2.txt data/levels_pack3.txt; do
    if [ ! -f "$player/$f" ] || [ -L "$player/$f" ]; then bad "the player folder has no own $f"; fi
done
if [ ! -f "$cfg" ] || [ -L "$cfg" ]; then bad "the player has no own $cfg"; fi
grep -qx "MUSIC 1" "$cfg" || bad "a new player's game.cfg has the music off"
grep -qx "LANGUAGE fr" "$cfg" || bad "a new player's game.cfg does not speak the desktop's language"
[ ! -e "$player/game.cfg" ] || bad "the game wrote game.cfg into the game folder, not through the map"
for f in game.dat doc gd_icon.bmp data/music; do
    if [ ! -L "$player/$f" ] || [ ! -e "$player/$f" ]; then bad "$f is not linked into the player folder"; fi
done
cmp -s "$share/data/levels_easy.txt" "$player/data/levels_easy.txt" || bad "the first copy of a level list differs"

# The player completes the second easy level, changes the options, keeps a
# quick save and a patch; a stale link (an older install) points elsewhere.
list=data/levels_easy.txt
first=$(awk 'NR == 1 {print $2}' "$share/$list")
second=$(awk 'NR == 2 {print $2}' "$share/$list")
awk -v p="$second" '$2 == p {$1 = 424242} {print}' "$player/$list" >"$tmp/l" && cat "$tmp/l" >"$player/$list"
sed -i 's/^MUSIC .*/MUSIC 0/' "$cfg"
printf 'player save\n' >"$save"
printf 'player patch\n' >"$player/patch.dat"
ln -sfn /nonexistent/game.dat "$player/game.dat"
cp "$cfg" "$tmp/cfg.before"
# The upgrade: a new level first in the list, the first level gone.
{
    echo "0 data/level/new01.dat"
    grep -v -- " $first\$" "$share/$list"
} >"$tmp/newlist"
cp "$tmp/newlist" "$share/$list"
before=$(snapshot)
run_game 2
[ "$(snapshot)" = "$before" ] || bad "the second run wrote under the install prefix"
expected=$(awk -v p="$second" '$2 == p {$1 = 424242} {print}' "$tmp/newlist")
[ "$(cat "$player/$list")" = "$expected" ] ||
    { diff <(echo "$expected") "$player/$list" || true; bad "the upgraded level list is not the merge"; }
cmp -s "$tmp/cfg.before" "$cfg" || bad "the launcher or the game changed the player's game.cfg"
[ "$(cat "$save")" = "player save" ] || bad "the quick save was touched"
[ "$(cat "$player/patch.dat")" = "player patch" ] || bad "the player's patch.dat was touched"
[ "$(readlink "$player/game.dat")" = "$share/game.dat" ] || bad "the stale game.dat link was not replaced"

# A player folder that cannot be made: a clear message and a failure.
touch "$tmp/file"
rc=0
out=$(HOME=$home XDG_DATA_HOME=$tmp/file "$inst/games/gleamdeep" 2>&1) || rc=$?
[[ "$rc" -ne 0 && "$out" == *"cannot make the game folder $tmp/file/gleamdeep"* ]] ||
    bad "an impossible player folder gave rc $rc and '$out'"

# A second program is run by the launcher under its own name, in the folder.
# shellcheck disable=SC2016  # expanded by the fake program
printf '#!/bin/sh\necho "ran in $(pwd) with $*"\n' >"$inst/lib/games/gleamdeep/gleamdeep-editor"
chmod +x "$inst/lib/games/gleamdeep/gleamdeep-editor"
ln -sfn gleamdeep "$inst/games/gleamdeep-editor"
out=$(cd "$tmp" && xdg "$inst/games/gleamdeep-editor" a.dat)
[ "$out" = "ran in $player with $tmp/a.dat" ] || bad "the editor with a relative level ran '$out'"
out=$(cd "$tmp" && xdg "$inst/games/gleamdeep-editor" /abs/b.dat)
[ "$out" = "ran in $player with /abs/b.dat" ] || bad "the editor with an absolute level ran '$out'"

# --- an older player folder moves to the XDG folders ----------------------
# Every file keeps its content: the options and the quick save move (once),
# everything else stays, and the game reads and writes the moved ones.
old=$tmp/old
home=$old
player=$old/xdg/gleamdeep
cfg=$old/config/gleamdeep/game.cfg
save=$old/state/gleamdeep/save.dat
mkdir -p "$player/data/custom" "$old/config/gleamdeep"
printf 'FULLSCREEN 0\nCOLOR_DEPTH 32\nSHOW_FPS 0\nPLAY_DEMO 0\nPLAYER 1\nMUSIC 0\n' >"$player/game.cfg"
printf 'old quick save\n' >"$player/data/save.dat"
sed '1s/^0 /77 /' "$share/data/levels_easy.txt" >"$player/data/levels_easy.txt"
printf 'old records\n' >"$player/data/records.txt"
printf 'my cave\n' >"$player/data/custom/level01.dat"
printf 'patch\n' >"$player/patch.dat"
ln -s ../patch.dat "$player/data/link.dat"
sums() { (cd "$1" && find . \( -type f -o -type l \) ! -name gleamdeep.places ! -name gleamdeep.lock -printf '%p %y %l\n' |
    sort | while read -r f y l; do echo "$f $y $l $( [ "$y" = f ] && cksum <"$f")"; done); }
old_cfg=$(cksum <"$player/game.cfg")
old_save=$(cksum <"$player/data/save.dat")
before=$(sums "$player" | grep -v -e '^./game.cfg ' -e '^./data/save.dat ')
# The stand-in editor from above: only the launcher's move is seen.
(cd "$tmp" && xdg "$inst/games/gleamdeep-editor" >/dev/null) || bad "the launcher failed on the old folder"
[ "$(cksum <"$cfg" 2>/dev/null)" = "$old_cfg" ] || bad "the old game.cfg did not move to $cfg whole"
[ "$(cksum <"$save" 2>/dev/null)" = "$old_save" ] || bad "the old quick save did not move to $save whole"
if [ -e "$player/game.cfg" ] || [ -e "$player/data/save.dat" ]; then bad "an old copy stayed beside the moved one"; fi
after=$(sums "$player" | grep -v -e ' l /' )
missing=$(comm -23 <(echo "$before" | grep -v ' l /') <(echo "$after"))
[ -z "$missing" ] || { echo "$missing"; bad "the move lost or changed these files of the old folder"; }
grep -q '^77 ' "$player/data/levels_easy.txt" || bad "the old folder's progress was lost"
# The game reads and rewrites the moved options, not a copy in the folder.
run_game 3
for want in "MUSIC 0" "PLAYER 1"; do grep -qx "$want" "$cfg" || bad "the game lost the moved option $want"; done
if [ -e "$player/game.cfg" ] || [ -e "$player/data/save.dat" ]; then bad "the game wrote into the old places"; fi
old_cfg=$(cksum <"$cfg")
# A second start moves nothing again; a game.cfg that shows up in the folder
# later (an older game run by hand) is left alone beside the real one.
printf 'stray\n' >"$player/game.cfg"
(cd "$tmp" && xdg "$inst/games/gleamdeep-editor" x.dat >/dev/null) || bad "the second start failed"
[ "$(cat "$player/game.cfg")" = "stray" ] || bad "a second start moved a stray game.cfg"
[ "$(cksum <"$cfg")" = "$old_cfg" ] || bad "a second start changed the moved game.cfg"
for line in "game.cfg $cfg" "data/save.dat $save"; do
    grep -qxF "$line" "$player/gleamdeep.places" || bad "gleamdeep.places lacks '$line': $(cat "$player/gleamdeep.places")"
done
# A game.cfg the player linked elsewhere stays in use where it is.
home=$tmp/linked
player=$home/xdg/gleamdeep
mkdir -p "$player"
printf 'MUSIC 0\n' >"$home/my.cfg"
ln -s "$home/my.cfg" "$player/game.cfg"
(cd "$tmp" && xdg "$inst/games/gleamdeep-editor" >/dev/null) || bad "the launcher failed with a linked game.cfg"
grep -qxF "game.cfg $player/game.cfg" "$player/gleamdeep.places" || bad "a linked game.cfg was not kept in use"
if [ "$(cat "$home/my.cfg")" != "MUSIC 0" ] || [ ! -L "$player/game.cfg" ]; then bad "a linked game.cfg was changed"; fi
[ ! -e "$home/config/gleamdeep/game.cfg" ] || bad "a linked game.cfg got a second copy"

[ $fail -eq 0 ] && echo "install: desktop entries, metadata, manual pages, tools, launcher, XDG move and upgrade all pass"
exit $fail
