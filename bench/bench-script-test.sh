#!/usr/bin/env bash
# scripts/bench.sh over one case of each kind, once: an engine case with its
# cost against the framework's oversampler, a time per operation and a size.
# The binary is named relative to the caller's folder, not the script's.
#   bench-script-test.sh SOURCE_DIR BENCH_BINARY
set -euo pipefail
cd "$(dirname "$2")"
out=$(QUILLAREX_BENCH=./$(basename "$2") bash "$1/scripts/bench.sh" 'oversamplerAlone|every_stage_off_48k|undoAndRedo|fullHistoryMemory' 1)
printf '%s\n' "$out"
for line in 'oversamplerAlone +[0-9.]+x real time +1.00x' 'engine/every_stage_off_48k +[0-9.]+x real time +[0-9.]+x' \
            'undoAndRedo +[0-9.]+ us' 'fullHistoryMemory/iterations:1 +[0-9]+ bytes'; do
    grep -Eq "^$line\$" <<<"$out" || { echo "missing: $line"; exit 1; }
done
