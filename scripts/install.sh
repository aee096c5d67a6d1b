#!/usr/bin/env bash
# Builds the plug-ins and installs them into the user's plug-in folders.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"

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
