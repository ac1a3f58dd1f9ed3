#!/usr/bin/env bash
# Configures and builds the plug-in, tools and tests (Release) into build/.
# The image codecs the binaries carry are built first from Debian's sources
# into build/deps, once (scripts/build-codecs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build
codecs=$PWD/build/deps
[ -f "$codecs/.complete" ] || { bash scripts/build-codecs.sh "$codecs" && touch "$codecs/.complete"; }
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLAREX_STATIC_CODECS="$codecs" >/dev/null
cmake --build build -j"$(nproc)" "$@"
