#!/usr/bin/env bash
# Calvora in a real DAW: Debian's Ardour 7, driven headless.
#
# Debian packages this test needs: ardour python3-numpy
#   (ardour brings ardour7-lua, ardour7-export and /usr/lib/ardour7/ardour-vst3-scanner)
#
# Usage: tests/daw/ardour_export_test.sh VST3_BUNDLE LV2_BUNDLE CALVORA_RENDER
#   e.g. tests/daw/ardour_export_test.sh build/.../VST3/Calvora.vst3 build/.../LV2/Calvora.lv2 \
#        build/tools/render/calvora-render
#
# For the VST3 and for the LV2, each case below gets a session of its own: a stereo track playing
# the demo WAV, Calvora inserted with a factory preset, parameters changed from the host, the
# session saved, closed and reopened, then exported offline with ardour7-export. The export
# must equal calvora-render's output for the same input and settings (after the start-up glide,
# with no sample offset: Ardour compensates the plug-in's 32-sample latency), the reopened
# plug-in must report the parameters it was saved with, and the plug-in must print nothing on
# stderr. One line per export: format, run, offset, max abs difference. Exits non-zero on any
# failure. KEEP_DAW_WORK=1 keeps the scratch folder (it is always kept after a failure).
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VST3_BUNDLE LV2_BUNDLE CALVORA_RENDER" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
vst3_bundle=$(realpath -m "$1")
lv2_bundle=$(realpath -m "$2")
render=$(realpath -m "$3")

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -d "$vst3_bundle" ] || fail "no VST3 bundle at $1"
[ -f "$lv2_bundle/manifest.ttl" ] || fail "no LV2 bundle at $2"
[ -x "$render" ] || fail "calvora-render is not an executable at $3"

# Debian's numpy belongs to /usr/bin/python3; a python3 earlier on the PATH may lack it.
py=/usr/bin/python3
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in ardour7-lua ardour7-export; do
    command -v "$tool" >/dev/null || fail "$tool not found: apt-get install ardour"
done
[ -x "$scanner" ] || fail "$scanner not found: apt-get install ardour"
"$py" -c "import numpy" 2>/dev/null || fail "$py cannot import numpy: apt-get install python3-numpy"

# Bounds for each Ardour run. An export of the 8-second demo takes a few seconds.
lua_timeout=120
export_timeout=300
rate=48000

# The machine's controls glide with a 50 ms time constant, and Ardour's instance starts its
# glide from elsewhere than calvora-render's (it has restored its state, and may have run). After
# 0.5 s a jump of the levels has e^-10 of it left, up to 2e-5 at the output; after 1 s, e^-20.
skip=1.0
tolerance=1e-6

# The cases: a factory preset, then parameters set from the host as "Name=text|normalised".
# The text goes to calvora-render, the normalised value is what the host sends (Ardour shows an
# LV2 choice by its index, which session.lua works out from the control's range). Each case
# changes a float and a choice away from both their preset and their default. Noise and Wow
# Flutter stay off: hiss, and the wow oscillators' start phases, come from a time-seeded
# generator, so only with both off are two machines comparable sample for sample.
cases=(
    "Saturated;Rec Level=12 dB|0.75;Tape Type=Black|0;Noise=Off|0"
    "Pumping Bass;Pbk Level=-18 dB|0.125;Bias=+3 dB|0.5;Noise=Off|0"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/calvora-daw.XXXXXX")
finish() {
    local status=$?
    if [ $status -eq 0 ] && [ "${KEEP_DAW_WORK:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "scratch folder kept: $work" >&2
    fi
}
trap finish EXIT

# A scratch HOME, so Ardour neither reads nor writes the user's configuration, plug-in cache or
# plug-ins; Ardour's default search paths include ~/.vst3 and ~/.lv2. LV2_PATH keeps lilv from
# also loading whatever else is installed system-wide.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$HOME/.lv2"
unset VST3_PATH
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
cp -a "$vst3_bundle" "$HOME/.vst3/Calvora.vst3"
cp -a "$lv2_bundle" "$HOME/.lv2/Calvora.lv2"

# Runs a tool with a time limit; its stdout and stderr go to LOG.out and LOG.err.
run_bounded() {
    local limit=$1 log=$2 what=$3
    shift 3
    local status=0
    timeout --kill-after=10 "$limit" "$@" >"$log.out" 2>"$log.err" || status=$?
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        fail "$what: no result within $limit s (see $log.out, $log.err)"
    elif [ $status -ne 0 ]; then
        cat "$log.out" "$log.err" >&2
        fail "$what: exit status $status"
    fi
    check_stderr "$log.err" "$what"
}

# Ardour logs to stdout; its own stderr lines in these runs are few and known. Anything else on
# stderr came from the plug-in (or is a new Ardour message to look at).
check_stderr() {
    local unexpected
    unexpected=$(grep -vxE 'Butler drops pool trash' "$1" || true)
    if [ -n "$unexpected" ]; then
        printf '%s\n' "$unexpected" >&2
        fail "$2: unexpected output on stderr (above)"
    fi
}

# The Python half: WAV files, the session file, and the plug-in's saved state.
tools="$work/tools.py"
cat >"$tools" <<'PYTHON'
import re, struct, sys, base64
import xml.etree.ElementTree as ET
import numpy as np

SUPERCLOCK = 282240000  # Ardour 7's time unit: ticks per second


def read_wav(path):
    """(samples as float64 [frames, channels], sample rate) of a PCM or float WAV file."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", chunk[:8])
            bits = struct.unpack("<H", chunk[14:16])[0]
            if tag == 0xFFFE:  # extensible: the real tag opens the sub-format GUID
                tag = struct.unpack("<H", chunk[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag == 3 and bits in (32, 64):
        x = np.frombuffer(body, dtype="<f4" if bits == 32 else "<f8").astype(np.float64)
    elif tag == 1 and bits in (16, 32):
        x = np.frombuffer(body, dtype=f"<i{bits // 8}") / float(2 ** (bits - 1))
    elif tag == 1 and bits == 24:
        b = np.frombuffer(body[:len(body) // 3 * 3], dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        x = ((b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)) << 8 >> 8) / float(2 ** 23)
    else:
        sys.exit(f"{path}: unsupported WAV format {tag} with {bits} bits")
    return x[:len(x) // channels * channels].reshape(-1, channels), rate


def place(session_file, wav):
    """Puts WAV on the track "Tape" as one region at 0 and makes it the session range."""
    frames, rate = read_wav(wav)[0].shape[0], read_wav(wav)[1]
    tree = ET.parse(session_file)
    root = tree.getroot()
    if int(root.get("sample-rate")) != rate:
        sys.exit(f"the session runs at {root.get('sample-rate')} Hz, {wav} at {rate} Hz")
    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return str(next_id)

    length = frames * SUPERCLOCK // rate
    sources = []
    for channel in (0, 1):
        sources.append(new_id())
        ET.SubElement(root.find("Sources"), "Source", {
            "name": wav, "origin": wav, "type": "audio", "flags": "", "id": sources[-1],
            "channel": str(channel), "natural-position": "a0", "gain": "1"})
    region = {
        "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0", "import": "0", "external": "1",
        "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
        "position-locked": "0", "valid-transients": "0", "start": "a0", "length": f"a{length}@a0",
        "sync-position": "a0", "ancestral-start": "a0", "ancestral-length": "a0@a0", "stretch": "1",
        "shift": "1", "layering-index": "0", "tags": "", "contents": "0", "envelope-active": "0",
        "default-fade-in": "0", "default-fade-out": "0", "fade-in-active": "0", "fade-out-active": "0",
        "scale-amplitude": "1", "type": "audio", "first-edit": "nothing", "channels": "2",
        "source-0": sources[0], "source-1": sources[1],
        "master-source-0": sources[0], "master-source-1": sources[1]}
    # The whole-file region the source list shows, and its copy on the track's playlist.
    ET.SubElement(root.find("Regions"), "Region",
                  dict(region, name="demo", automatic="1", id=new_id(), **{"whole-file": "1"}))
    track = [r for r in root.find("Routes") if r.get("name") == "Tape"]
    if not track:
        sys.exit("the session has no track \"Tape\"")
    playlist = [p for p in root.find("Playlists") if p.get("id") == track[0].get("audio-playlist")]
    ET.SubElement(playlist[0], "Region",
                  dict(region, name="demo.1", automatic="0", id=new_id(), **{"whole-file": "0"}))
    locations = root.find("Locations")
    for location in list(locations):
        if "IsSessionRange" in location.get("flags", ""):
            locations.remove(location)
    ET.SubElement(locations, "Location", {
        "id": new_id(), "name": "session", "start": "a0", "end": f"a{length}",
        "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})
    root.set("id-counter", str(next_id))
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


def juce_base64(text):
    """Decodes JUCE's MemoryBlock::toBase64Encoding ("SIZE." then 6 bits a character, LSB first)."""
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    size, digits = text.split(".", 1)
    bits = 0
    for i, c in enumerate(digits):
        bits |= alphabet.index(c) << (6 * i)
    return bits.to_bytes((6 * len(digits) + 7) // 8, "little")[:int(size)]


def plugin_state(session_dir, snapshot):
    """The parameters in the state the plug-in handed Ardour when it saved SNAPSHOT."""
    root = ET.parse(f"{session_dir}/{snapshot}.ardour").getroot()
    inserts = [p for p in root.iter("Processor") if p.get("name") == "Calvora"]
    if len(inserts) != 1:
        sys.exit(f"{snapshot}.ardour: {len(inserts)} Calvora inserts")
    insert = inserts[0]
    if insert.get("type") == "vst3":
        blob = base64.b64decode(insert.find("vst3").find("chunk").text)
    else:
        state_dir = insert.find("lv2").get("state-dir")
        ttl = open(f"{session_dir}/plugins/{insert.get('id')}/{state_dir}/state.ttl").read()
        blob = juce_base64(re.search(r'StateString>\s*"([^"]*)"', ttl).group(1))
    # JUCE's copyXmlToBinary: "VC2!", the text's length, the XML text.
    at = blob.find(b"VC2!")
    if at < 0:
        sys.exit(f"{snapshot}.ardour: no plug-in state found")
    size = struct.unpack("<I", blob[at + 4:at + 8])[0]
    xml = ET.fromstring(blob[at + 8:at + 8 + size].rstrip(b"\0").decode("utf-8"))
    return {p.get("id"): p.get("value") for p in xml.iter("PARAM")}


def same_state(session_dir, saved, reopened):
    a, b = plugin_state(session_dir, saved), plugin_state(session_dir, reopened)
    if not a:
        sys.exit("the plug-in's saved state names no parameters")
    diff = [f"  {k}: saved {a.get(k)}, reopened {b.get(k)}" for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
    if diff:
        sys.exit("the reopened plug-in's state differs from the saved one:\n" + "\n".join(diff))


def compare(reference, export, skip_seconds, tolerance, max_offset=64):
    """Finds the offset of EXPORT against REFERENCE and the largest difference there."""
    ref, rate = read_wav(reference)
    out, out_rate = read_wav(export)
    if rate != out_rate or ref.shape[1] != out.shape[1]:
        sys.exit(f"export is {out_rate} Hz x {out.shape[1]}, reference {rate} Hz x {ref.shape[1]}")
    if out.shape[0] != ref.shape[0]:
        sys.exit(f"export has {out.shape[0]} frames, reference {ref.shape[0]}")
    start, end = int(skip_seconds * rate), ref.shape[0] - max_offset
    window = ref[start:end]
    if np.abs(window).max() < 1e-3:
        sys.exit("the reference is silent: nothing to compare")
    if np.abs(out[start:end]).max() < 1e-3:
        sys.exit("the export is silent")
    # out[n + offset] lines up with ref[n]: try each small offset, keep the closest.
    errors = {d: np.abs(out[start + d:end + d] - window).max() for d in range(-max_offset, max_offset + 1)}
    offset = min(errors, key=errors.get)
    print(f"offset {offset:+d} samples, max abs difference {errors[offset]:.3g}", flush=True)
    if offset != 0:
        sys.exit(f"the export is {offset:+d} samples against calvora-render "
                 f"(difference at offset 0: {errors[0]:.3g})")
    if not errors[0] <= tolerance:
        sys.exit(f"the export differs from calvora-render by {errors[0]:.3g} (allowed {tolerance:g})")


command = sys.argv[1]
if command == "place":
    place(sys.argv[2], sys.argv[3])
elif command == "same-state":
    same_state(sys.argv[2], sys.argv[3], sys.argv[4])
elif command == "compare":
    compare(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))
PYTHON

# Ardour 7's headless tools find a VST3 only through the scanner's cache.
run_bounded 120 "$work/scan" "scanning the VST3" \
    env LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$HOME/.vst3/Calvora.vst3"
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i >/dev/null 2>&1 || fail "the VST3 scanner wrote no cache entry"

demo="$work/demo.wav"
run_bounded 60 "$work/demo" "writing the demo WAV" "$render" --write-demo "$demo" --force

lua=(ardour7-lua "$here/session.lua")

# One session: made, saved, reopened and exported; then the checks, all of them, before the
# verdict. Each case runs in a subshell of its own (with errexit on), so that a failing one is
# reported and the others still run.
run_case() {
    local format=$1 run=$2 spec=$3
    local dir="$work/$format-$run" name="calvora" log="$work/$format-$run"
    local preset=${spec%%;*} host=() render_args=() items item problems=()
    IFS=';' read -ra items <<<"${spec#*;}"
    for item in "${items[@]}"; do
        local text=${item%|*} value=${item##*|}
        host+=("${text%%=*}=$value")
        render_args+=(--set "$text")
    done

    run_bounded "$lua_timeout" "$log-create" "$format run $run: creating the session" \
        "${lua[@]}" create "$dir" "$name" "$rate"
    # ardour7-lua cannot import a file; this writes what Ardour writes for an embedded one, with
    # the region's fades off (calvora-render applies none).
    "$py" "$tools" place "$dir/$name.ardour" "$demo" || fail "$format run $run: placing the demo on the track"
    run_bounded "$lua_timeout" "$log-insert" "$format run $run: inserting the plug-in" \
        "${lua[@]}" insert "$dir" "$name" "$format" "$preset" "$log-saved.txt" "${host[@]}"
    run_bounded "$lua_timeout" "$log-reopen" "$format run $run: reopening the session" \
        "${lua[@]}" reopen "$dir" "$name" "$format" "$log-reopened.txt" reopened
    run_bounded "$export_timeout" "$log-export" "$format run $run: exporting" \
        ardour7-export -b float -o "$log-export.wav" "$dir" "$name"
    run_bounded 120 "$log-reference" "$format run $run: calvora-render" \
        "$render" "$demo" "$log-reference.wav" --preset "$preset" "${render_args[@]}" --bits 32f --quiet --force

    local line
    if line=$("$py" "$tools" compare "$log-reference.wav" "$log-export.wav" "$skip" "$tolerance" 2>"$log-compare.err"); then
        printf '%-4s run %d: %s\n' "$format" "$run" "$line"
    else
        printf '%-4s run %d: %s\n' "$format" "$run" "${line:-no comparison}"
        problems+=("export against calvora-render: $(cat "$log-compare.err")")
    fi

    # What the host shows after reopening must be what it showed when saving, and so must the
    # state the plug-in itself hands the host (Ardour writes a new LV2 state only if it differs).
    diff -u "$log-saved.txt" "$log-reopened.txt" >"$log-reopened.diff" ||
        problems+=("the reopened plug-in reports other parameter values:"$'\n'"$(cat "$log-reopened.diff")")
    "$py" "$tools" same-state "$dir" "$name" reopened 2>"$log-state.err" ||
        problems+=("$(cat "$log-state.err")")
    grep -qx $'latency\t32' "$log-reopened.txt" ||
        problems+=("Ardour does not see the plug-in's 32-sample latency")

    if [ ${#problems[@]} -ne 0 ]; then
        printf '  %s\n' "${problems[@]}" >&2
        fail "$format run $run"
    fi
}

failed=0
set +e
for format in VST3 LV2; do
    for run in "${!cases[@]}"; do
        (set -e; run_case "$format" $((run + 1)) "${cases[$run]}")
        [ $? -eq 0 ] || failed=1
    done
done
set -e

[ $failed -eq 0 ] || fail "Ardour's exports of Calvora do not all match (see above)"
echo "all Ardour exports match calvora-render"
