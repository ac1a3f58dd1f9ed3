#!/bin/sh
# Builds the libFuzzer targets in build-fuzz (clang, sanitizers) and runs each
# for the given number of seconds (default 30), starting from the committed
# seed corpus. A fixed random seed keeps a smoke run reproducible, so CI does
# not pass or fail by chance; longer runs that explore are run by hand.
# Findings are written to build-fuzz/findings/.
set -eu

seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLAREX_FUZZ=ON -DQUILLAREX_TESTS=OFF
cmake --build "$build" -j2 --target quillarex_state_fuzzer quillarex_preset_fuzzer quillarex_layout_fuzzer

# Undefined behaviour counts as a finding, like a crash.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

mkdir -p "$build/findings"
status=0
for target in state preset layout; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    # The crafted preset files of the tests are seeds too.
    extra_seeds=""
    [ "$target" = preset ] && extra_seeds="$root/tests/state/fixtures"
    # Layout documents are JSON, and the compiled-in one is 24 KB.
    dict="$root/fuzz/xml.dict"
    max_len=16384
    if [ "$target" = layout ]; then
        dict="$root/fuzz/json.dict"
        max_len=32768
    fi
    echo "== $target fuzzer, $seconds s"
    "$build/fuzz/quillarex_${target}_fuzzer" \
        -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -dict="$dict" -artifact_prefix="$build/findings/$target-" \
        -print_final_stats=1 "$corpus" "$root/fuzz/corpus/$target" $extra_seeds || status=1
done
exit $status
