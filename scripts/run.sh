#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in in all three formats, installs the
# VST3 and LV2 bundles where Linux hosts look, and masters a demo piece through the installed VST3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

artefacts="build/processor/VellumCrest_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
mkdir -p "$vst3_dir" "$lv2_dir"
rm -rf "$vst3_dir/Vellum Crest.vst3" "$lv2_dir/Vellum Crest.lv2"
cp -r "$artefacts/VST3/Vellum Crest.vst3" "$vst3_dir/"
cp -r "$artefacts/LV2/Vellum Crest.lv2" "$lv2_dir/"
echo "Installed: $vst3_dir/Vellum Crest.vst3, $lv2_dir/Vellum Crest.lv2"
echo "Standalone: $artefacts/Standalone/Vellum Crest"

# The demo piece, mastered with INPUT at +8 dB (normalised (8 + 80) / 98) and the pre compressor's
# COMP at half; the limiter holds the peaks.
mkdir -p build/demo
build/host/vellum_host "$vst3_dir/Vellum Crest.vst3" \
    --demo-input build/demo/demo.wav \
    --output build/demo/demo-mastered.wav \
    --set 0=0.897959 --set 12=0.5

# Pictures of the editor in both window sizes, drawn without a display after playing the demo, and
# the large one kept under docs/ for the README.
build/host/vellum_editor_snapshot build/demo
mkdir -p docs
cp build/demo/editor-large.png docs/editor.png
echo "Editor: build/demo/editor-large.png, build/demo/editor-small.png (copied to docs/editor.png)"
