#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Idempotent: packages already present and a cached dependency tree are left alone.
#   scripts/setup.sh          what the build and the quick tests need
#   scripts/setup.sh --deep   also the real hosts, image tools and package checkers of the deep tests
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache="$root/.deps"
mkdir -p "$cache"

packages=(
    build-essential cmake pkg-config git xz-utils dpkg-dev ca-certificates
    libasound2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev libgl-dev
    libjpeg-dev libpng-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
    libeigen3-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils clang-format clang-14 libclang-rt-14-dev lld
    lilv-utils jalv jackd2
)
if [ "${1:-}" = "--deep" ]; then
    packages+=(
        ardour python3-numpy python3-pil xdotool imagemagick libqt5x11extras5
        lintian desktop-file-utils man-db
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Debian mirror this machine already uses, read from its own apt sources.
mirror() {
    local uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { echo "setup: no Debian mirror found in the apt sources" >&2; exit 1; }
    echo "${uri%/}"
}

# apt with a private configuration, so the machine's own apt set-up stays untouched.
privateApt() {
    local dir="$cache/apt"
    mkdir -p "$dir/lists/partial" "$dir/archives/partial"
    if [ ! -f "$dir/sources.list" ]; then
        local m
        m=$(mirror)
        printf 'deb %s trixie main\ndeb-src %s trixie main\n' "$m" "$m" > "$dir/sources.list"
    fi
    apt-get -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir" -o Dir::Cache::Archives="$dir/archives" \
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root \
        -o APT::Architecture="$(dpkg --print-architecture)" "$@"
}

privateAptUpdated=0
privateAptUpdate() {
    if [ $privateAptUpdated -eq 0 ]; then
        privateApt update -qq
        privateAptUpdated=1
    fi
}

# JUCE 8 from Debian's source package, with Debian's patches applied.
jucePackage="juce=8.0.6+ds-2"
juceOrig="juce_8.0.6+ds.orig.tar.xz"
juceSha="4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef"
if [ ! -f "$cache/juce/.complete" ]; then
    echo "setup: fetching JUCE ($jucePackage)"
    privateAptUpdate
    work="$cache/juce-src"
    rm -rf "$work" "$cache/juce"
    mkdir -p "$work"
    (cd "$work" && privateApt source --download-only "$jucePackage" >/dev/null)
    echo "$juceSha  $work/$juceOrig" | sha256sum -c --quiet -
    (cd "$work" && dpkg-source -x --no-copy ./*.dsc "$cache/juce" >/dev/null)
    touch "$cache/juce/.complete"
    rm -rf "$work"
fi

# The panel typeface (SIL Open Font License), from Debian's font package.
if [ ! -f "$cache/fonts/.complete" ]; then
    echo "setup: fetching the Source Sans typeface"
    privateAptUpdate
    work="$cache/fonts-deb"
    rm -rf "$work" "$cache/fonts"
    mkdir -p "$work"
    (cd "$work" && privateApt download fonts-adobe-sourcesans3 >/dev/null)
    dpkg-deb -x "$work"/fonts-adobe-sourcesans3_*.deb "$cache/fonts"
    touch "$cache/fonts/.complete"
    rm -rf "$work"
fi
