#!/usr/bin/env bash
# calvora-render's batch against the same files rendered one after another: 8 one-minute stereo
# files (the demo looped, 24-bit 48 kHz) in a scratch folder. Prints both wall-clock times, the
# best of a few rounds each, and their ratio.
#   CALVORA_RENDER   the program (default: build/tools/render/calvora-render)
#   JOBS             the batch's --jobs (default 2)   ROUNDS   rounds of each (default 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
render=${CALVORA_RENDER:-$root/build/tools/render/calvora-render}
jobs=${JOBS:-2}
rounds=${ROUNDS:-3}
files=8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The demo is 8 s; its sample data repeated gives a minute of program material.
"$render" --write-demo "$scratch/demo.wav" >/dev/null
python3 - "$scratch/demo.wav" "$scratch/in" "$files" <<'PY'
import struct, sys, wave, os
data = open(sys.argv[1], "rb").read()
chunks, pos = {}, 12
while pos + 8 <= len(data):
    size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
    chunks[data[pos:pos + 4]] = data[pos + 8:pos + 8 + size]
    pos += 8 + size + (size & 1)
channels, rate = struct.unpack("<HI", chunks[b"fmt "][2:8])
width = struct.unpack("<H", chunks[b"fmt "][14:16])[0] // 8
pcm = chunks[b"data"]
needed = rate * 60 * channels * width
minute = (pcm * (needed // len(pcm) + 1))[:needed]
os.makedirs(sys.argv[2])
for i in range(int(sys.argv[3])):
    with wave.open(os.path.join(sys.argv[2], "take%d.wav" % (i + 1)), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(width)
        out.setframerate(rate)
        out.writeframes(minute)
PY
mkdir "$scratch/one" "$scratch/batch"

now() { date +%s.%N; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

sequential="" batch=""
for ((round = 1; round <= rounds; ++round)); do
    start=$(now)
    for input in "$scratch"/in/*.wav; do
        "$render" "$input" "$scratch/one/$(basename "$input")" --seed 7 --quiet --force
    done
    sequential=$(best "$sequential" "$(awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }')")

    start=$(now)
    "$render" "$scratch"/in/*.wav --out-dir "$scratch/batch" --jobs "$jobs" --seed 7 --quiet --force
    batch=$(best "$batch" "$(awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }')")
done

# Seeded, each batch output is its single render, byte for byte.
same=yes
for input in "$scratch"/in/*.wav; do
    cmp -s "$scratch/one/$(basename "$input")" "$scratch/batch/$(basename "$input")" || same=no
done
awk -v s="$sequential" -v b="$batch" -v f="$files" -v j="$jobs" -v c="$(nproc)" -v same="$same" 'BEGIN {
    printf "%d one-minute stereo files, %d cores\n", f, c
    printf "one after another: %.2f s\n", s
    printf "batch, --jobs %d:  %.2f s\n", j, b
    printf "ratio:             %.2f\n", b / s
    printf "outputs identical: %s\n", same
}'
