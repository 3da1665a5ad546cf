# shellcheck shell=bash
# Sourced by the scripts that build a library from Debian's own source package
# (the browser build, the 32-bit test step). apt runs with a private
# configuration that adds the deb-src lines of the system's sources, so the
# system's apt set-up and package lists stay as they were.

GD_SOURCE_CACHE=${GD_SOURCE_CACHE:-$PWD/build-src}

_gd_apt_private() {
    local dir=$GD_SOURCE_CACHE/apt
    mkdir -p "$dir/etc/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
    : >"$dir/etc/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$dir/etc/sources.list"
    fi
    local f
    rm -f "$dir/etc/sources.list.d/"*
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$dir/etc/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$dir/etc/sources.list.d/$(basename "$f")"
    done
    GD_APT=(apt-get -qq -o "Dir::Etc::SourceList=$dir/etc/sources.list"
        -o "Dir::Etc::SourceParts=$dir/etc/sources.list.d"
        -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
        -o "APT::Sandbox::User=root")
}

# gd_fetch_source PACKAGE: unpacks Debian's source of PACKAGE once under
# $GD_SOURCE_CACHE and prints the folder it is in.
gd_fetch_source() {
    local pkg=$1 dest=$GD_SOURCE_CACHE/$1
    local found
    found=$(find "$dest" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
    if [ -n "$found" ]; then
        echo "$found"
        return 0
    fi
    command -v dpkg-source >/dev/null || gd_install_deps dpkg-dev >&2 || return 1
    _gd_apt_private
    if [ ! -e "$GD_SOURCE_CACHE/apt/updated" ]; then
        "${GD_APT[@]}" update >&2 || return 1
        touch "$GD_SOURCE_CACHE/apt/updated"
    fi
    rm -rf "$dest.tmp"
    mkdir -p "$dest.tmp"
    (cd "$dest.tmp" && "${GD_APT[@]}" source "$pkg" >&2) || { rm -rf "$dest.tmp"; return 1; }
    found=$(find "$dest.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
    [ -n "$found" ] || { rm -rf "$dest.tmp"; return 1; }
    mkdir -p "$dest"
    mv "$found" "$dest/"
    rm -rf "$dest.tmp"
    echo "$dest/$(basename "$found")"
}
