#!/usr/bin/env bash
# The main job: build the plug-in in Release, install the VST3 bundle into
# ~/.vst3, the LV2 bundle into ~/.lv2 and the app as ~/.local/bin/quillarex
# (with its menu entry and icon), and render the demo vocal through a few
# settings into out/demo/, with one picture of what each render did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build demo
bash scripts/build.sh --target Quillarex_VST3 Quillarex_LV2 Quillarex_Standalone quillarex-host

# The per-user tarball's installer, given the build's files.
artefacts=build/Quillarex_artefacts/Release
bash packaging/linux/install.sh "$artefacts/VST3/Quillarex.vst3" "$artefacts/LV2/Quillarex.lv2" \
    "$artefacts/Standalone/Quillarex" packaging/quillarex.png packaging/quillarex.desktop

host=build/tools/host/quillarex-host
out=out/demo
mkdir -p "$out"

# Levels and gain change over time, and the long-term spectrum, in and out.
picture() {
    local name=$1 title=$2
    echo "picture:          $(/usr/bin/python3 scripts/sound/plot_demo.py demo/vocal.wav "$out/$name.wav" \
        "$out/$name.png" "$title")"
}

render() {
    local name=$1; shift
    echo "== $name"
    "$host" render ~/.vst3/Quillarex.vst3 demo/vocal.wav "$out/$name.wav" "$@"
    picture "$name" "demo vocal, $name${*:+: ${*//--set /}}"
}

render defaults
render every-stage-off --set preOn=0 --set tapeOn=0 --set compOn=0 --set toneOn=0 --set dsOn=0 --set airOn=0
render bite-fet --set preMode=1 --set drive=70 --set compMode=0 --set comp=70 --set makeup=6
render opto-silk-air --set compMode=1 --set comp=60 --set air=250 --set top=4
render broadband-deess --set dsMode=1 --set ds=90 --set dsFreq=6000
render hear-sibilance --set dsListen=1 --set ds=80
# The same vocal through the installed LV2 bundle, as a Linux host loads it
# from ~/.lv2 (the mono file feeds both inputs).
echo "== lv2-forward-lead"
lv2file -i demo/vocal.wav -o "$out/lv2-forward-lead.wav" -c 1:audio_in_1 -c 1:audio_in_2 \
    -P "Forward Lead" https://fennoquart.com/plugins/quillarex
picture lv2-forward-lead "demo vocal through the LV2 bundle, program Forward Lead"
echo "Renders are in $out/"
