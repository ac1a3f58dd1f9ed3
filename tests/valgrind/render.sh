#!/bin/sh
# memcheck on a short render through the built host and bundle: two seconds of
# the demo vocal, through the default chain and through a factory program.
# Any invalid read or write, use of uninitialised memory in a decision, or bad
# free fails it; leaks are not checked (the framework keeps its singletons for
# the life of the process).
# Usage: render.sh HOST BUNDLE VOCAL.wav
set -eu
host="$1" bundle="$2" vocal="$3"

if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed; skipped"
    exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The render command takes whole files, so a two-second copy is cut first.
python3 - "$vocal" "$scratch/short.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "rb") as src:
    params = src.getparams()
    frames = src.readframes(min(src.getnframes(), 2 * src.getframerate()))
with wave.open(sys.argv[2], "wb") as dst:
    dst.setparams(params)
    dst.writeframes(frames)
PY

for setup in "" "--program 2 --block 100"; do
    # shellcheck disable=SC2086
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --track-origins=yes \
        --suppressions="$(dirname "$0")/valgrind.supp" --quiet \
        "$host" render "$bundle" "$scratch/short.wav" "$scratch/out.wav" $setup
done
echo "valgrind: no errors"
