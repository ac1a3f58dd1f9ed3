#!/usr/bin/env bash
# Prints the CPU that the whole `quillarex-host show` process uses, as a
# percentage of one core, over 20 s of an open editor after a 3 s start; extra
# arguments go to show (for example --input demo/vocal.wav --width 1864).
# Usage: scripts/show-cpu.sh [show options...]
# HOST and BUNDLE override the built tool and bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
host=${HOST:-build/tools/host/quillarex-host}
bundle=${BUNDLE:-build/Quillarex_artefacts/Release/VST3/Quillarex.vst3}
measured=20
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

env -u DISPLAY "$host" show "$bundle" --seconds $((measured + 5)) "$@" >/dev/null &
pid=$!
sleep 3
start=$(ticks $pid)
sleep $measured
end=$(ticks $pid)
wait $pid
awk -v used=$((end - start)) -v hz="$(getconf CLK_TCK)" -v seconds=$measured \
    'BEGIN { printf "%.2f %% of one core\n", 100 * used / hz / seconds }'
