#!/usr/bin/env bash
# Builds the Linux packages, a Debian package and a tarball of the same install tree, from a
# Release tree of its own (build-package/, tests and benchmarks off) in which only what is
# installed gets built. Prints the paths of the packages and their SHA-256 files; the build's and
# CPack's output go to logs in the tree, shown when a step fails.
#   CALVORA_BUILD_JOBS   parallel build jobs (default: one per core)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree="$root/build-package"
jobs=${CALVORA_BUILD_JOBS:-$(nproc)}

"$root/scripts/setup.sh"
# CPack reads the binaries' type with file(1) before it hands them to dpkg-shlibdeps.
for tool in file dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "package: $tool is missing (Debian packages file, dpkg-dev)" >&2; exit 1; }
done

# One date for everything dated in the package (the changelog's entry): the commit's, so a
# package built twice from one commit comes out the same.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Hardened as Debian builds its own packages (dpkg-buildflags with hardening=+all). CPack must
# not build the whole tree before it installs: only the targets built below are packed.
compileFlags="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection"
linkFlags="-Wl,-z,relro -Wl,-z,now"
cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCALVORA_BUILD_TESTS=OFF -DCALVORA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$compileFlags" -DCMAKE_CXX_FLAGS="$compileFlags" -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$linkFlags" -DCMAKE_MODULE_LINKER_FLAGS="$linkFlags" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" >/dev/null
echo "package: building in $tree (log: $tree/build.log)"
if ! cmake --build "$tree" -j "$jobs" --target Calvora_VST3 Calvora_LV2 Calvora_Standalone calvora-render calvora_icons \
    >"$tree/build.log" 2>&1; then
    tail -n 60 "$tree/build.log" >&2
    echo "package: the build failed" >&2
    exit 1
fi
echo "package: packing (log: $tree/cpack.log)"

rm -rf "$tree/packages"
if ! (cd "$tree" && cpack --config CPackConfig.cmake >"$tree/cpack.log" 2>&1); then
    cat "$tree/cpack.log" >&2
    echo "package: cpack failed" >&2
    exit 1
fi
# dpkg-shlibdeps' warnings are the only thing worth seeing when the packing worked.
grep -i "warning" "$tree/cpack.log" >&2 || true

shopt -s nullglob
debs=("$tree"/packages/*.deb)
tarballs=("$tree"/packages/*.tar.gz)
[ ${#debs[@]} -eq 1 ] && [ ${#tarballs[@]} -eq 1 ] || { echo "package: expected one .deb and one .tar.gz in $tree/packages" >&2; exit 1; }
for p in "$tree"/packages/*; do
    if [ -f "$p" ]; then
        echo "$p"
    fi
done
