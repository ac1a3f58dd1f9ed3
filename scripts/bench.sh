#!/usr/bin/env bash
# Runs the engine bench and prints each case's real-time factor and its cost
# relative to the framework's bare 4x oversampler. On a machine shared with
# other work a repetition is only ever slowed down, never sped up, so each
# case reports its fastest of REPETITIONS runs (default 7). The repetitions
# are passes through all the cases in turn, so that a slow spell of the
# machine spoils one repetition of many cases rather than every one of a few.
# Usage: scripts/bench.sh [FILTER] [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target quillarex-bench >/dev/null
for _ in $(seq "${2:-7}"); do
    build/bench/quillarex-bench --benchmark_filter="${1:-.}" --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null
done | python3 -c '
import json, sys
text, decoder, at, best = sys.stdin.read(), json.JSONDecoder(), 0, {}
while text[at:].strip():
    document, at = decoder.raw_decode(text, at + len(text[at:]) - len(text[at:].lstrip()))
    for run in document["benchmarks"]:
        best[run["run_name"]] = max(best.get(run["run_name"], 0.0), run["rtf"])
floor = best.get("oversamplerAlone")
for name, rtf in best.items():
    cost = f"{floor / rtf:5.2f}x" if floor else ""
    print(f"{name:32s} {rtf:7.1f}x real time  {cost}")
'
