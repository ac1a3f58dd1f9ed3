#!/usr/bin/env bash
# Builds everything and runs every test: a short run of each fuzzer, then the
# unit and host tests under ctest, among them (label windows) the Windows
# build's checks under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/build-windows.sh
if [ -f fuzz/smoke.sh ]; then
    bash fuzz/smoke.sh 30
fi
cd build && ctest --output-on-failure -j2
