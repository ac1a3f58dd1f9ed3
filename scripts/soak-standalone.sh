#!/usr/bin/env bash
# The app's JACK test with a ten-minute soak (the test command runs two):
# builds the app, the VST3 and the test client, then runs
# tests/standalone/jack.sh. Its logs, recordings and PNGs go to
# build/tests/standalone/jack-soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target Quillarex_Standalone Quillarex_VST3 quillarex-host jack-test-client
exec tests/standalone/jack.sh \
    build/Quillarex_artefacts/Release/Standalone/Quillarex \
    build/tests/standalone/jack-test-client \
    build/tools/host/quillarex-host \
    build/Quillarex_artefacts/Release/VST3/Quillarex.vst3 \
    demo/vocal.wav \
    build/tests/standalone/jack-soak \
    "${1:-600}"
