#!/usr/bin/env bash
# Runs the engine bench and prints each case's real-time factor and its cost
# relative to the framework's bare 4x oversampler, and the history cases'
# times and size. On a machine shared with other work a repetition is only
# ever slowed down, never sped up, so each case reports its fastest of
# REPETITIONS runs (default 7). The repetitions
# are passes through all the cases in turn, so that a slow spell of the
# machine spoils one repetition of many cases rather than every one of a few.
# Usage: scripts/bench.sh [FILTER] [REPETITIONS]
# QUILLAREX_BENCH names a bench binary to run instead of building build/'s.
set -euo pipefail
bench=${QUILLAREX_BENCH:+$(realpath -- "$QUILLAREX_BENCH")} # relative to where it was called from
cd "$(dirname "$0")/.."
if [ -z "$bench" ]; then
    bash scripts/build.sh --target quillarex-bench >/dev/null
    bench=build/bench/quillarex-bench
fi
for _ in $(seq "${2:-7}"); do
    "$bench" --benchmark_filter="${1:-.}" --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null
done | python3 -c '
import json, sys
text, decoder, at, best, other = sys.stdin.read(), json.JSONDecoder(), 0, {}, {}
while text[at:].strip():
    document, at = decoder.raw_decode(text, at + len(text[at:]) - len(text[at:].lstrip()))
    for run in document["benchmarks"]:
        name = run["run_name"]
        if "rtf" in run:
            best[name] = max(best.get(name, 0.0), run["rtf"])
        else:  # the history cases: a time per operation, or a size
            key = run.get("bytes", run["real_time"])
            shown = "%9.0f bytes" % key if "bytes" in run else "%9.3f %s" % (key, run["time_unit"])
            if name not in other or key < other[name][0]:
                other[name] = (key, shown)
floor = best.get("oversamplerAlone")
for name, rtf in best.items():
    cost = f"{floor / rtf:5.2f}x" if floor else ""
    print(f"{name:32s} {rtf:7.1f}x real time  {cost}")
for name, (_, shown) in other.items():
    print(f"{name:32s} {shown}")
'
