#!/usr/bin/env bash
# Builds everything, with warnings in our own sources treated as errors, and runs every test. GUI
# tests need a display, so the run happens under Xvfb, and HOME points at a scratch folder (with
# no XDG folders set) so no test touches the user's settings.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CALVORA_WARNINGS_AS_ERRORS=ON "$root/scripts/build.sh"

scratchHome=$(mktemp -d)
trap 'rm -rf "$scratchHome"' EXIT
cd "$root/build"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratchHome" \
    xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure -j "$(nproc)"
