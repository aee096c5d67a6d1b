#!/usr/bin/env bash
# Debian's lilv tools read the bundle's Turtle data: the plug-in, its ports and its latency port.
set -euo pipefail
bundle=$1 uri=$2
info=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri")

expect() {
    grep -qE "$1" <<<"$info" || { echo "lv2info output lacks: $1"; echo "$info"; exit 1; }
}
expect "^$uri\$"
expect 'Name: +Calvora$'
expect 'Author: +Vantrell Audio$'
expect 'Has latency: +yes, reported by port'
expect 'Symbol: +audio_in_1$'
expect 'Symbol: +audio_in_2$'
expect 'Symbol: +audio_out_1$'
expect 'Symbol: +audio_out_2$'
expect 'Symbol: +latency$'
for preset in "Default" "Subtle Warmth" "Saturated" "Hissing Depleted" "Pumping Bass" "Flutter"; do
    expect "^[[:space:]]+$preset\$"
done

# lv2info does not list parameters; they live in the plug-in's own data file.
ttl="$bundle/dsp.ttl"
for parameter in "Power" "Rec Level" "Pbk Level" "Bias" "Tape Spd" "Tape Type" "Noise" "Wow Flutter" "Meter L" "Meter R"; do
    grep -q "rdfs:label \"$parameter\"" "$ttl" || { echo "no parameter \"$parameter\" in $ttl"; exit 1; }
done
echo "lv2info: plug-in, ports, latency port, presets and parameters found"
