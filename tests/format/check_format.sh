#!/usr/bin/env bash
# Usage: check_format.sh CLANG_FORMAT SOURCE_DIR
# Fails, listing the offenders, when a C++ source of ours differs from what clang-format writes.
set -euo pipefail
clangFormat=$1
cd "$2"
mapfile -t files < <(find framework product tests tools benchmarks -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ ${#files[@]} -gt 0 ] || { echo "no sources found" >&2; exit 1; }
"$clangFormat" --style=file --dry-run --Werror "${files[@]}"
echo "${#files[@]} sources are formatted"
