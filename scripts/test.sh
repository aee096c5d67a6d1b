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

# The JUCE-free engine tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a tree of their own (build-sanitizers); any finding fails the run.
sanitizerFlags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-sanitizers" -DCMAKE_BUILD_TYPE=Release -DCALVORA_WARNINGS_AS_ERRORS=ON \
    -DCALVORA_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$sanitizerFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizerFlags" >/dev/null
cmake --build "$root/build-sanitizers" -j "$(nproc)" --target calvora_dsp_tests
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$root/build-sanitizers/tests/dsp/calvora_dsp_tests" --gtest_brief=1

# The thread test once more, with JUCE and every library of ours built with ThreadSanitizer in a
# tree of their own (build-tsan); a reported race fails the run.
tsanFlags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Release -DCALVORA_WARNINGS_AS_ERRORS=ON \
    -DCALVORA_BUILD_BENCHMARKS=OFF -DCMAKE_C_FLAGS="$tsanFlags" -DCMAKE_CXX_FLAGS="$tsanFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="$tsanFlags" >/dev/null
cmake --build "$root/build-tsan" -j "$(nproc)" --target calvora_thread_tests
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratchHome" TSAN_OPTIONS=halt_on_error=1 \
    xvfb-run -a -s "-screen 0 2560x1600x24" "$root/build-tsan/tests/threads/calvora_thread_tests" --gtest_brief=1
