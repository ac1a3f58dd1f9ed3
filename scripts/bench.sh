#!/usr/bin/env bash
# Runs the engine bench and prints each case's real-time factor and its cost
# relative to the framework's bare 4x oversampler. On a machine shared with
# other work a repetition is only ever slowed down, never sped up, so each
# case reports its fastest of REPETITIONS runs (default 7).
# Usage: scripts/bench.sh [FILTER] [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target quillarex-bench >/dev/null
build/bench/quillarex-bench --benchmark_filter="${1:-.}" --benchmark_repetitions="${2:-7}" \
    --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
best = {}
for run in json.load(sys.stdin)["benchmarks"]:
    if run.get("run_type") == "iteration":
        best[run["run_name"]] = max(best.get(run["run_name"], 0.0), run["rtf"])
floor = best.get("oversamplerAlone")
for name, rtf in best.items():
    cost = f"{floor / rtf:5.2f}x" if floor else ""
    print(f"{name:32s} {rtf:7.1f}x real time  {cost}")
'
