#!/usr/bin/env bash
# Configures build/ and builds the targets named on the command line, or everything (plug-ins,
# tools, tests, benchmarks) when none is named. CALVORA_WARNINGS_AS_ERRORS=ON (as the tests use)
# makes warnings in our own sources errors.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release \
    -DCALVORA_WARNINGS_AS_ERRORS="${CALVORA_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$root/build" -j "$(nproc)" --target "$@"
else
    cmake --build "$root/build" -j "$(nproc)"
fi
