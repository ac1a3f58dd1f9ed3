#!/usr/bin/env bash
# Prints the CPU that the whole `quillarex-host show` process uses, as a
# percentage of one core, over 20 s of an open editor after a 10 s start (by
# then the art has been decoded in the background): idle, or playing the demo
# vocal (repeated to last the whole run). Extra arguments go to show, for
# example --width 1864. HOST and BUNDLE override the built tool and bundle.
# Usage: scripts/show-cpu.sh idle|playing [show options...]
set -euo pipefail
cd "$(dirname "$0")/.."
host=${HOST:-build/tools/host/quillarex-host}
bundle=${BUNDLE:-build/Quillarex_artefacts/Release/VST3/Quillarex.vst3}
mode=${1:?idle or playing}; shift
warmup=10 measured=20

input=()
if [ "$mode" = playing ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    python3 - demo/vocal.wav "$scratch/vocal.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1]) as source:
    params, frames = source.getparams(), source.readframes(source.getnframes())
with wave.open(sys.argv[2], "wb") as looped:
    looped.setparams(params)
    looped.writeframes(frames * 6)
PY
    input=(--input "$scratch/vocal.wav")
fi

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
env -u DISPLAY "$host" show "$bundle" --seconds $((warmup + measured + 2)) "${input[@]}" "$@" >/dev/null &
pid=$!
sleep $warmup
start=$(ticks $pid)
sleep $measured
end=$(ticks $pid)
wait $pid
awk -v used=$((end - start)) -v hz="$(getconf CLK_TCK)" -v seconds=$measured \
    'BEGIN { printf "%.2f %% of one core\n", 100 * used / hz / seconds }'
