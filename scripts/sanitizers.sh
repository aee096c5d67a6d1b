#!/usr/bin/env bash
# The deep test command's sanitizer stages (run by ./scripts/test.sh --deep after the normal tree is
# built): the unit and editor tests and the fuzz targets built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), each fuzz target run coverage-guided, and the thread test
# built with ThreadSanitizer (build-tsan). Any finding fails the run, and so does a JUCE assertion:
# both trees compile JUCE with its assertions logged, and the test main turns each into a failure.
#   scripts/sanitizers.sh SCRATCH_HOME
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratchHome=${1:?usage: sanitizers.sh SCRATCH_HOME}

inXvfb() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratchHome" \
        xvfb-run -a -s "-screen 0 2560x1600x24" "$@"
}

# Both trees build our code at -O2 and JUCE's at -O0, link with lld, and draw their pictures with
# the artwork tools of the normal build, which keeps the stage within its time. Warnings are judged
# by the GCC build, so clang's own set does not stop these.
asanFlags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only"
sanitizerConfig=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCALVORA_JUCE_COMPILE_OPTIONS=-O0
    -DCALVORA_JUCE_ASSERTIONS=ON -DCALVORA_BUILD_BENCHMARKS=OFF
    -DCALVORA_ARTWORK_TOOL="$root/build/product/resources/artwork/calvora_artwork"
    -DVNT_ARTWORK_TOOL="$root/build/framework/resources/artwork/vnt_artwork")
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-asan" "${sanitizerConfig[@]}" -DCALVORA_LIBFUZZER=ON \
    -DCMAKE_C_FLAGS="$asanFlags -fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="$asanFlags -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$asanFlags -fuse-ld=lld" >/dev/null
unitTests=(dsp/calvora_dsp_tests processor/calvora_processor_tests resources/calvora_resource_tests
    render/calvora_render_tests fuzz/calvora_fuzz_regression_tests editor/calvora_editor_tests)
fuzzers=(state:calvora_fuzz_state text:calvora_fuzz_parameter_text settings:calvora_fuzz_settings
    render-arguments:calvora_fuzz_render_arguments render-input:calvora_fuzz_render_input)
cmake --build "$root/build-asan" -j "$(nproc)" --target calvora-render \
    $(for t in "${unitTests[@]}"; do basename "$t"; done) $(for f in "${fuzzers[@]}"; do echo "${f#*:}"; done)

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
for test in "${unitTests[@]}"; do
    inXvfb "$root/build-asan/tests/$test" --gtest_brief=1
done
echo "== sanitizer build and unit tests done after $SECONDS s"

# Each fuzz target, coverage-guided, for a bounded time (CALVORA_FUZZ_SECONDS, default 30) from
# its seeds, as many side by side as there are cores, on one X server of their own. What a target
# adds to the corpus stays in a scratch folder; its log and any crash input go to
# build-asan/fuzz-runs.
runs="$root/build-asan/fuzz-runs"
mkdir -p "$runs"
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfbPid=$!
trap 'kill "$xvfbPid" 2>/dev/null || true' EXIT
for ((waited = 0; ; waited++)); do
    xdpyinfo -display ":$display" >/dev/null 2>&1 && break
    if ((waited >= 100)); then
        echo "sanitizers: the X server for the fuzz runs did not start within 20 s" >&2
        exit 1
    fi
    sleep 0.2
done

fuzz() {
    local corpus=${1%%:*} target=${1#*:} work
    work=$(mktemp -d -p "$scratchHome")
    if ! env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$scratchHome" DISPLAY=":$display" \
        "$root/build-asan/tests/fuzz/$target" \
        -max_total_time="${CALVORA_FUZZ_SECONDS:-30}" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$runs/$target-" "$work" "$root/tests/fuzz/corpus/$corpus" >"$runs/$target.log" 2>&1; then
        tail -n 60 "$runs/$target.log" >&2
        echo "$target failed: its log and input are in $runs" >&2
        return 1
    fi
    echo "fuzzed $target for ${CALVORA_FUZZ_SECONDS:-30} s:" \
        $(grep -E "^stat::(number_of_executed_units|new_units_added)" "$runs/$target.log")
}

running=()
fuzzFailed=0
for entry in "${fuzzers[@]}"; do
    fuzz "$entry" &
    running+=($!)
    if ((${#running[@]} == $(nproc))); then
        wait "${running[0]}" || fuzzFailed=1
        running=("${running[@]:1}")
    fi
done
for pid in "${running[@]}"; do wait "$pid" || fuzzFailed=1; done
kill "$xvfbPid" 2>/dev/null || true
trap - EXIT
((fuzzFailed == 0)) || exit 1
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
echo "== fuzzing done after $SECONDS s"

# The thread test once more, with JUCE and every library of ours built with ThreadSanitizer; a
# reported race fails the run.
tsanFlags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-tsan" "${sanitizerConfig[@]}" -DCALVORA_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_C_FLAGS="$tsanFlags" -DCMAKE_CXX_FLAGS="$tsanFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="$tsanFlags -fuse-ld=lld" >/dev/null
cmake --build "$root/build-tsan" -j "$(nproc)" --target calvora_thread_tests
TSAN_OPTIONS=halt_on_error=1 inXvfb "$root/build-tsan/tests/threads/calvora_thread_tests" --gtest_brief=1
echo "== thread check done after $SECONDS s"
