#!/usr/bin/env bash
# The app's JACK test with a soak, ten minutes unless SECONDS is given
# (scripts/test.sh runs the test without one): builds the app, the VST3, the
# host and the test client, then runs tests/standalone/jack.sh. Its logs, recordings
# and PNGs go to build/tests/standalone/jack-soak/.
#   soak-standalone.sh [--built] [SECONDS]
# --built skips the build, for ctest (label soak), which runs on a build
# that is done.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --built ]; then
    shift
else
    bash scripts/build.sh --target Quillarex_Standalone Quillarex_VST3 quillarex-host jack-test-client
fi
exec tests/standalone/jack.sh \
    build/Quillarex_artefacts/Release/Standalone/Quillarex \
    build/tests/standalone/jack-test-client \
    build/tools/host/quillarex-host \
    build/Quillarex_artefacts/Release/VST3/Quillarex.vst3 \
    demo/vocal.wav \
    build/tests/standalone/jack-soak \
    "${1:-600}"
