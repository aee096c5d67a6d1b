#!/usr/bin/env bash
# Builds what it installs (the three plug-in formats and calvora-render, nothing else), installs
# the plug-ins into the user's plug-in folders and renders the demo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" Calvora_VST3 Calvora_LV2 Calvora_Standalone calvora-render

artefacts="$root/build/product/Calvora_artefacts/Release"
install_bundle() {
    local source=$1 destinationFolder=$2
    mkdir -p "$destinationFolder"
    rm -rf "$destinationFolder/$(basename "$source")"
    cp -R "$source" "$destinationFolder/"
    echo "installed $(basename "$source") -> $destinationFolder/$(basename "$source")"
}

install_bundle "$artefacts/VST3/Calvora.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Calvora.lv2" "$HOME/.lv2"
echo "standalone application: $artefacts/Standalone/Calvora"

# A demo: a synthesised groove through every factory preset.
render="$root/build/tools/render/calvora-render"
out="$root/out"
mkdir -p "$out"
"$render" --write-demo "$out/demo-dry.wav" --force >/dev/null
echo "wrote $out/demo-dry.wav"
while read -r index name; do
    slug=$(tr 'A-Z ' 'a-z-' <<<"$name")
    target="$out/demo-$index-$slug.wav"
    "$render" "$out/demo-dry.wav" "$target" --preset "$index" --force --quiet
    echo "wrote $target"
done < <("$render" --list-presets)
