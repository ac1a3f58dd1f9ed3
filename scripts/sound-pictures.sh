#!/usr/bin/env bash
# Remakes the pictures of docs/sound.md from the current build: measures every
# stage through the built VST3 bundle into out/sound/ (CSV), plots them into
# docs/sound/, and draws what the default settings do to the demo vocal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build demo
bash scripts/build.sh --target Quillarex_VST3 quillarex-host

host=build/tools/host/quillarex-host
bundle=build/Quillarex_artefacts/Release/VST3/Quillarex.vst3
csv=out/sound
pictures=docs/sound
rm -rf "$csv"
mkdir -p "$csv" "$pictures"

"$host" measure "$bundle" "$csv"
/usr/bin/python3 scripts/sound/plot_curves.py "$csv" "$pictures"

"$host" render "$bundle" demo/vocal.wav "$csv/demo-defaults.wav" >/dev/null
/usr/bin/python3 scripts/sound/plot_demo.py demo/vocal.wav "$csv/demo-defaults.wav" "$pictures/demo-defaults.png" \
    "demo vocal through the default settings (program Warm Lead)"
