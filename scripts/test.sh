#!/usr/bin/env bash
# Builds everything and runs every test: a short run of each fuzzer, then the
# unit and host tests under ctest, among them (label windows) the Windows
# build's checks under Wine. The app's soak (label soak), whose xrun counts
# depend on the machine's load, is left out: scripts/soak-standalone.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything the steps below need, asked for at once: without root, one line
# to run with sudo.
bash scripts/install-packages.sh build test package windows
bash scripts/build.sh
bash scripts/build-windows.sh
if [ -f fuzz/smoke.sh ]; then
    bash fuzz/smoke.sh 30
fi
cd build && ctest --output-on-failure -j2 -LE soak
