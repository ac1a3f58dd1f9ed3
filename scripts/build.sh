#!/usr/bin/env bash
# Configures and builds the plug-in, tools and tests (Release) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" "$@"
