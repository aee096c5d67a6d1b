#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tools, tests, benchmarks) into build/.
# CALVORA_WARNINGS_AS_ERRORS=ON (as the tests use) makes warnings in our own sources errors.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release \
    -DCALVORA_WARNINGS_AS_ERRORS="${CALVORA_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
