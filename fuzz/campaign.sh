#!/bin/sh
# A long run of one fuzzer that explores (random seed), then a minimised merge
# of what it kept into the committed seeds:
#
#   fuzz/campaign.sh <state|preset|layout> <seconds> [libFuzzer options...]
#
# Needs build-fuzz from fuzz/smoke.sh. Runs at the lowest priority, since the
# build machine has two cores and other work; run one campaign at a time. The
# working corpus stays in build-fuzz/campaign/<target>/ between campaigns,
# findings land in build-fuzz/findings/, and fuzz/corpus/<target>/ is
# replaced by the old seeds plus what of the working corpus adds coverage to
# them (review and commit it).
set -eu

target="$1"
seconds="$2"
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
fuzzer="$build/fuzz/quillarex_${target}_fuzzer"
seeds="$root/fuzz/corpus/$target"
work="$build/campaign/$target"

dict="$root/fuzz/xml.dict"
max_len=16384
if [ "$target" = layout ]; then
    dict="$root/fuzz/json.dict"
    max_len=32768
fi
extra_seeds=""
[ "$target" = preset ] && extra_seeds="$root/tests/state/fixtures"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$work" "$build/findings"

# libFuzzer's timeout counts wall time, and at the lowest priority a build
# next to it can hold the fuzzer off the processor for half a minute, which
# reported a cheap input as a hang. Inputs slower than 10 s are still written
# to the findings as slow-unit-* files, to be rerun on their own.
nice -n 19 "$fuzzer" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -max_len="$max_len" \
    -dict="$dict" -artifact_prefix="$build/findings/$target-" -print_final_stats=1 "$@" \
    "$work" "$seeds" $extra_seeds

# Minimise into a fresh folder that starts with the committed seeds, so the
# named ones (programs, regressions) are kept whatever they cover; only
# inputs that reach code they do not join. Edges only (no hit counts), which
# keeps the committed seeds to a few hundred kilobytes.
merged="$build/campaign/$target-merged"
rm -rf "$merged"
mkdir -p "$merged"
cp "$seeds"/* "$merged/"
nice -n 19 "$fuzzer" -merge=1 -use_counters=0 -max_len="$max_len" "$merged" "$work"

rm -f "$seeds"/*
cp "$merged"/* "$seeds/"
echo "== $target: $(ls "$seeds" | wc -l) seeds, $(du -sh "$seeds" | cut -f1)"
