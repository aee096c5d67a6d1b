#!/usr/bin/env bash
# The test command.
#   ./scripts/test.sh          quick: builds build/ with warnings in our sources as errors, and runs
#                              the unit, processor, editor, render, resource, format and host tests
#   ./scripts/test.sh --deep   adds the soak, thread and fuzz-driver tests, the sanitizer trees
#                              (ASan/UBSan with JUCE's assertions failing the tests, TSan), the
#                              coverage-guided fuzz runs, the real hosts (jalv, Ardour) and the
#                              Debian package
# GUI tests need a display, so they run under Xvfb; every test program keeps its settings in a
# scratch home of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deep=0
case "${1:-}" in
    --deep) deep=1 ;;
    "") ;;
    *) echo "usage: $0 [--deep]" >&2; exit 2 ;;
esac

quickLabels="unit|processor|editor|render|resources|format|hosts"
((deep == 0)) || "$root/scripts/setup.sh" --deep
CALVORA_WARNINGS_AS_ERRORS=ON "$root/scripts/build.sh"

scratchHome=$(mktemp -d)
cleanup() { rm -rf "$scratchHome"; }
trap cleanup EXIT
inXvfb() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratchHome" \
        xvfb-run -a -s "-screen 0 2560x1600x24" "$@"
}
(cd "$root/build" && inXvfb ctest --output-on-failure -j "$(nproc)" -L "$quickLabels")
echo "== quick tests done after $SECONDS s"
((deep == 1)) || exit 0

(cd "$root/build" && inXvfb ctest --output-on-failure -j "$(nproc)" -LE "$quickLabels")
echo "== soak, thread and fuzz-driver tests done after $SECONDS s"

"$root/scripts/sanitizers.sh" "$scratchHome"
echo "== sanitizer stages done after $SECONDS s"

# Real hosts nobody here wrote: the LV2 panel in jalv.gtk3 and jalv.qt5 driven with the mouse, and
# Debian's Ardour 7 exporting a session with the VST3 and with the LV2.
artefacts="$root/build/product/Calvora_artefacts/Release"
"$root/tests/hosts/real_host_gui_test.sh" "$artefacts/LV2/Calvora.lv2" "$root/build/real-host-grabs"
"$root/tests/daw/ardour_export_test.sh" "$artefacts/VST3/Calvora.vst3" "$artefacts/LV2/Calvora.lv2" \
    "$root/build/tools/render/calvora-render"
echo "== real hosts done after $SECONDS s"

# The package a user installs: built, checked with lintian, installed with dpkg, used (lv2ls, a
# JUCE host, calvora-render and its manual page, the desktop entry) and removed without a trace.
"$root/scripts/package.sh"
"$root/tests/package/package_test.sh" "$root"/build-package/packages/calvora_*_amd64.deb
echo "== package done after $SECONDS s"
