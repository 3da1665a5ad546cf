# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# What building and playing the game needs (scripts/run installs only these).
GD_RUN_PACKAGES="build-essential cmake ninja-build pkg-config libsdl1.2-dev libopenal-dev \
libalut-dev liblzo2-dev libfluidsynth-dev timgm6mb-soundfont libfreetype-dev libfontconfig-dev zlib1g-dev \
fonts-dejavu-core xdg-utils"
# What the tests add: the second compiler, test and benchmark libraries, the
# other SDL 1.2 runtime, the checkers of the staged files and scripts.
GD_TEST_PACKAGES="clang libgtest-dev libbenchmark-dev libclang-rt-14-dev libsdl1.2-compat \
desktop-file-utils appstream man-db shellcheck libxml2-utils"
GD_PACKAGES="$GD_RUN_PACKAGES $GD_TEST_PACKAGES"
# What scripts/package needs on top of the build packages.
GD_PACKAGE_TOOLS="debhelper dpkg-dev fakeroot lintian"

# gd_install_deps [PACKAGES...]: the build and test packages when none are named.
gd_install_deps() {
    local missing=()
    local p
    local wanted="$*"
    [ -n "$wanted" ] || wanted=$GD_PACKAGES
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" || return 1
}
