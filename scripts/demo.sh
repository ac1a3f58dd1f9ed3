#!/usr/bin/env bash
# The main job: build the plug-in in Release, install the VST3 bundle into
# ~/.vst3, the LV2 bundle into ~/.lv2 and the app as ~/.local/bin/quillarex
# (with its menu entry and icon), and render the demo vocal and a real voice
# through a few settings into out/demo/, with one picture of what each render
# did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build demo

# The build's own output is shown only when it fails: a first run prints
# thousands of lines that would bury the few that matter.
echo "== building the plug-in, the app and quillarex-host (Release; a first build takes about 15 minutes on two cores)"
mkdir -p build
if ! bash scripts/build.sh --target Quillarex_VST3 Quillarex_LV2 Quillarex_Standalone quillarex-host \
        >build/demo-build.log 2>&1; then
    cat build/demo-build.log
    echo "The build failed; its output is above and in build/demo-build.log." >&2
    exit 1
fi

# The per-user tarball's installer, given the build's files.
echo "== installing into ~/.vst3, ~/.lv2 and ~/.local"
artefacts=build/Quillarex_artefacts/Release
bash packaging/linux/install.sh "$artefacts/VST3/Quillarex.vst3" "$artefacts/LV2/Quillarex.lv2" \
    "$artefacts/Standalone/Quillarex" packaging/quillarex.png packaging/quillarex.desktop

host=build/tools/host/quillarex-host
out=out/demo
mkdir -p "$out"

# Levels and gain change over time, and the long-term spectrum, in and out:
# out/demo/NAME.png from IN.wav and its render out/demo/NAME.wav.
picture() {
    local input=$1 name=$2 title=$3
    echo "picture:          $(/usr/bin/python3 scripts/sound/plot_demo.py "$input" "$out/$name.wav" \
        "$out/$name.png" "$title")"
}

# render IN.wav LABEL PREFIX NAME [--set ID=VALUE ...]: renders IN.wav into
# out/demo/PREFIXNAME.wav and draws it, titled with LABEL, NAME and the values.
render() {
    local input=$1 label=$2 prefix=$3 name=$4; shift 4
    local values=$*
    echo "== $prefix$name"
    "$host" render ~/.vst3/Quillarex.vst3 "$input" "$out/$prefix$name.wav" "$@"
    picture "$input" "$prefix$name" "$label, $name${values:+: ${values//--set /}}"
}

vocal=(demo/vocal.wav "demo vocal" "")
render "${vocal[@]}" defaults
render "${vocal[@]}" every-stage-off --set preOn=0 --set tapeOn=0 --set compOn=0 --set toneOn=0 --set dsOn=0 --set airOn=0
render "${vocal[@]}" bite-fet --set preMode=1 --set drive=70 --set compMode=0 --set comp=70 --set makeup=6
render "${vocal[@]}" opto-silk-air --set compMode=1 --set comp=60 --set air=250 --set top=4
render "${vocal[@]}" broadband-deess --set dsMode=1 --set ds=90 --set dsFreq=6000
render "${vocal[@]}" hear-sibilance --set dsListen=1 --set ds=80
# The same vocal through the installed LV2 bundle, as a Linux host loads it
# from ~/.lv2 (the mono file feeds both inputs).
echo "== lv2-forward-lead"
lv2file -i demo/vocal.wav -o "$out/lv2-forward-lead.wav" -c 1:audio_in_1 -c 1:audio_in_2 \
    -P "Forward Lead" https://fennoquart.com/plugins/quillarex
picture demo/vocal.wav lv2-forward-lead "demo vocal through the LV2 bundle, program Forward Lead"

# A real voice: the short spoken recordings (48 kHz, mono) that alsa-utils
# installs, read where the package puts them and joined with short silences.
# Unlike the synthetic vocal they have sibilance and air up to 16 kHz. The
# de-esser and the air band are also shown alone, every other stage off.
real=("$out/real-voice.wav" "real voice" real-voice-)
/usr/bin/python3 scripts/sound/join_wav.py "${real[0]}" /usr/share/sounds/alsa/{Front,Rear,Side}_*.wav
others_off=(--set preOn=0 --set tapeOn=0 --set compOn=0 --set toneOn=0)
render "${real[@]}" defaults
render "${real[@]}" split-band-deess "${others_off[@]}" --set airOn=0 --set ds=90
render "${real[@]}" broadband-deess "${others_off[@]}" --set airOn=0 --set dsMode=1 --set ds=90
render "${real[@]}" hear-sibilance --set ds=90 --set dsListen=1
render "${real[@]}" open-air "${others_off[@]}" --set dsOn=0 --set airMode=0 --set air=250
echo "Renders are in $out/"
