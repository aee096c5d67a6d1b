#!/usr/bin/env bash
# Usage: tests/package/package_test.sh DEB_FILE
#
# Installs a Calvora package built by scripts/package.sh on this machine (as root, as CI runs it),
# checks it the way a user's system and hosts see it, then removes and purges it:
#   - lintian reports no error and no warning (kept tags are overridden in the package, each with
#     its reason)
#   - dpkg installs it, and the installed files are the packaged ones
#   - lv2ls finds the plug-in's URI in the standard LV2 folders, and lv2info reads the bundle in
#     /usr/lib/lv2 (tests/hosts/lv2info_test.sh)
#   - JUCE's VST3 and LV2 hosting find the plug-ins in their standard folders, load them and run
#     audio through them (calvora_installed_plugin_check, built here from tests/package)
#   - calvora-render prints its help, renders a file, and its manual page names every option the
#     help names
#   - the application opens its full panel (tests/hosts/standalone_test.sh, under Xvfb)
#   - the desktop entry validates, its command is on the PATH and its icon is there at every size
#   - removing and purging the package leaves none of its files behind
#
# Debian packages it needs besides the build's own (scripts/setup.sh), installed when missing:
#   lintian desktop-file-utils man-db lilv-utils xvfb xauth x11-utils file
#
#   CALVORA_TEST_TREE    build tree for the checking program (default build/; configured with the
#                        tests when it does not exist yet)
#   CALVORA_BUILD_JOBS   parallel build jobs (default: one per core)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
    echo "package test: FAILED: $*" >&2
    exit 1
}
step() { echo "== $*"; }

# Runs a command with a time limit; says which wait ran out when one does.
bounded() {
    local seconds=$1 what=$2 status=0
    shift 2
    timeout --kill-after=10 "$seconds" "$@" || status=$?
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        echo "package test: $what did not finish within $seconds s" >&2
    fi
    return $status
}

[ $# -eq 1 ] || { echo "usage: $0 DEB_FILE" >&2; exit 2; }
deb=$(realpath "$1")
[ -f "$deb" ] || fail "no such package: $1"
[ "$(id -u)" -eq 0 ] || fail "installing a package needs root"

needed=(lintian desktop-file-utils man-db lilv-utils xvfb xauth x11-utils file)
missing=()
for p in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    step "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    bounded 600 "apt-get update" apt-get update -qq || fail "apt-get update failed"
    bounded 900 "apt-get install" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
        fail "could not install ${missing[*]}"
fi

package=$(dpkg-deb -f "$deb" Package)
scratch=$(mktemp -d)
installed=0
cleanup() {
    if [ $installed -eq 1 ]; then
        echo "package test: purging $package after the failure" >&2
        timeout 120 dpkg -P "$package" >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# What the package should hold, from the same files the build took it from.
printf 'include("%s/cmake/Vendor.cmake")\nmessage(NOTICE "${PRODUCT_LV2_URI}")\n' "$root" >"$scratch/uri.cmake"
uri=$(bounded 30 "reading cmake/Vendor.cmake" cmake -P "$scratch/uri.cmake" 2>&1) || true
[[ "$uri" == http* ]] || fail "could not read PRODUCT_LV2_URI from cmake/Vendor.cmake: $uri"
# The URIs lv2ls finds in the standard LV2 folders, the user's own left out.
lv2Plugins() { bounded 60 "lv2ls" env -u LV2_PATH HOME="$scratch" lv2ls; }
vst3Bundle=/usr/lib/vst3/Calvora.vst3
lv2Bundle=/usr/lib/lv2/Calvora.lv2
iconSizes=(16 32 48 64 128 256)

step "building the plug-in check"
tree=${CALVORA_TEST_TREE:-$root/build}
jobs=${CALVORA_BUILD_JOBS:-$(nproc)}
if [ ! -f "$tree/CMakeCache.txt" ]; then
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    bounded 1800 "configuring $tree" cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCALVORA_BUILD_BENCHMARKS=OFF \
        "${launcher[@]}" >/dev/null || fail "could not configure $tree"
fi
if ! bounded 3600 "building calvora_installed_plugin_check" cmake --build "$tree" -j "$jobs" --target calvora_installed_plugin_check >"$scratch/build.log" 2>&1; then
    tail -n 40 "$scratch/build.log" >&2
    fail "could not build calvora_installed_plugin_check in $tree (configured with CALVORA_BUILD_TESTS=ON?)"
fi
checker="$tree/tests/package/calvora_installed_plugin_check"

step "lintian"
# lintian warns against running as root: it reads a copy as an unprivileged user.
chmod 755 "$scratch"
lintianDir="$scratch/lintian"
mkdir -m 755 "$lintianDir"
cp "$deb" "$lintianDir/"
chmod 644 "$lintianDir/$(basename "$deb")"
lintianUser=()
if command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    lintianUser=(runuser -u nobody --)
fi
bounded 600 "lintian" "${lintianUser[@]}" lintian --fail-on error,warning --display-info "$lintianDir/$(basename "$deb")" ||
    fail "lintian reports errors or warnings (above)"
echo "lintian: no errors, no warnings"

step "before installing"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -qE " (installed|config-files|half-[a-z]+|unpacked)$"; then
    fail "$package is on this machine already; remove it first (dpkg -P $package)"
fi
for path in "$vst3Bundle" "$lv2Bundle" /usr/bin/calvora /usr/bin/calvora-render; do
    [ ! -e "$path" ] || fail "$path exists without the package, so nothing here could be told apart from it"
done
plugins=$(lv2Plugins) || fail "lv2ls failed"
if grep -qxF "$uri" <<<"$plugins"; then
    fail "lv2ls lists $uri before the package is installed"
fi

step "dpkg -i"
installed=1
bounded 300 "dpkg -i" dpkg -i "$deb" || fail "dpkg -i failed (missing dependencies? apt-get install -f)"
dpkg-query -W -f='${Status}\n' "$package" | grep -qx "install ok installed" || fail "dpkg does not list $package as installed"
verify=$(dpkg -V "$package") || fail "dpkg -V failed"
[ -z "$verify" ] || fail "installed files differ from the package's: $verify"
echo "installed $package $(dpkg-query -W -f='${Version}' "$package"); files as packaged"

step "LV2"
plugins=$(lv2Plugins) || fail "lv2ls failed"
grep -qxF "$uri" <<<"$plugins" || fail "lv2ls does not list $uri"
echo "lv2ls lists $uri"
bounded 60 "lv2info" "$root/tests/hosts/lv2info_test.sh" "$lv2Bundle" "$uri" || fail "lv2info does not read $lv2Bundle as expected"

step "hosted through JUCE"
# Each format from its standard folders, as a host scanning this system finds it.
# lilv's notes on reloading the bundles JUCE's LV2 host has already read are left out.
while read -r format identifier; do
    status=0
    output=$(bounded 120 "the $format check" "$checker" "$format" "$identifier" 2>&1) || status=$?
    grep -v "^lilv_world_add_plugin(): warning: Reloading plugin" <<<"$output" || true
    [ $status -eq 0 ] || fail "the installed $format plug-in did not load and run"
done <<EOF
VST3 $vst3Bundle
LV2 $uri
EOF

step "calvora-render"
help=$(bounded 60 "calvora-render --help" calvora-render --help) || fail "calvora-render --help failed"
head -n 1 <<<"$help"
[[ "$help" == "calvora-render: "* ]] || fail "calvora-render --help does not start with the program's name"
bounded 60 "writing the demo" calvora-render --write-demo "$scratch/dry.wav" >/dev/null || fail "calvora-render --write-demo failed"
bounded 180 "rendering the demo" calvora-render "$scratch/dry.wav" "$scratch/wet.wav" --preset 1 --quiet || fail "calvora-render could not render"
[ -s "$scratch/wet.wav" ] || fail "calvora-render wrote no output"
echo "rendered $(stat -c %s "$scratch/wet.wav") bytes through preset 1"

step "man calvora-render"
page=$(bounded 30 "man -w" man -w calvora-render) || true
[ "$page" = /usr/share/man/man1/calvora-render.1.gz ] || fail "man finds calvora-render's page at '$page'"
manual=$(bounded 60 "man calvora-render" env MANPAGER=cat MANWIDTH=100 man -P cat calvora-render 2>&1) || fail "man calvora-render failed: $manual"
grep -q "calvora-render - runs audio files" <<<"$manual" || fail "the manual page's NAME is not the help's first line:"$'\n'"$manual"
options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
for option in $options; do
    grep -qF -- "$option" <<<"$manual" || fail "the manual page lacks $option, which --help names"
done
echo "the manual page names every option --help names"
bounded 60 "man calvora" env MANPAGER=cat man -P cat calvora >/dev/null 2>&1 || fail "man calvora failed"

step "application"
bounded 90 "the application check" xvfb-run -a -s "-screen 0 1920x1200x24" "$root/tests/hosts/standalone_test.sh" /usr/bin/calvora ||
    fail "the installed application did not show its panel"

step "desktop entry and icon"
desktop=$(dpkg -L "$package" | grep '^/usr/share/applications/.*\.desktop$') || fail "the package has no desktop entry"
validation=$(bounded 30 "desktop-file-validate" desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects $desktop: $validation"
[ -z "$validation" ] || fail "desktop-file-validate has remarks on $desktop: $validation"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$(command -v "$command")" = "/usr/bin/$command" ] || fail "the desktop entry's command '$command' is not the installed application"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in "${iconSizes[@]}"; do
    png=/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon at $png"
done
echo "$desktop validates; runs $command; icon $icon at ${iconSizes[*]} px"

step "removal"
mapfile -t owned < <(dpkg-query -L "$package")
# A file of the package that is still there, or a folder of its own left empty.
leftovers() {
    local path
    for path in "${owned[@]}"; do
        [ "$path" = "/." ] && continue
        if [ -d "$path" ] && [ ! -L "$path" ]; then
            if [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
                echo "$path/"
            fi
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "$path"
        fi
    done
}
packageStatus() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true; }
bounded 120 "dpkg -r" dpkg -r "$package" >/dev/null || fail "dpkg -r failed"
left=$(leftovers)
[ -z "$left" ] || fail "dpkg -r left behind:"$'\n'"$left"
echo "dpkg -r: none of the ${#owned[@]} paths it installed is left"
# Without configuration files the removal forgets the package entirely; a purge is for anything
# that would have stayed.
if [[ "$(packageStatus)" == *config-files ]]; then
    bounded 120 "dpkg -P" dpkg -P "$package" >/dev/null || fail "dpkg -P failed"
    left=$(leftovers)
    [ -z "$left" ] || fail "dpkg -P left behind:"$'\n'"$left"
    echo "dpkg -P: nothing left"
else
    echo "dpkg -P: nothing to purge (without configuration files, dpkg -r forgot $package entirely)"
fi
installed=0
[ -z "$(packageStatus)" ] || [[ "$(packageStatus)" == *not-installed ]] || fail "dpkg still knows $package: $(packageStatus)"
plugins=$(lv2Plugins) || fail "lv2ls failed"
if grep -qxF "$uri" <<<"$plugins"; then
    fail "lv2ls still lists $uri"
fi
echo "package test: passed"
