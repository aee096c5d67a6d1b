#!/usr/bin/env bash
# Builds everything and runs every test. GUI tests need a display, so the run happens under
# Xvfb, and HOME points at a scratch folder so no test touches the user's settings.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"

scratchHome=$(mktemp -d)
trap 'rm -rf "$scratchHome"' EXIT
cd "$root/build"
HOME="$scratchHome" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"
