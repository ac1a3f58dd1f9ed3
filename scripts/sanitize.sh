#!/usr/bin/env bash
# Sanitizer and valgrind runs, kept out of scripts/test.sh because each
# sanitizer build compiles the framework again (15-20 minutes on two cores).
#
#   scripts/sanitize.sh tsan      ThreadSanitizer, build-tsan: the stress cases
#                                 where audio runs on one thread while another
#                                 changes parameters, programs, state or opens
#                                 the editor, a state restored on a host's
#                                 thread while messages and automation run, and
#                                 states and programs changed on a host's thread
#                                 while the editor is open and ticking, and
#                                 states restored there while the user undoes
#                                 and switches compare slots
#   scripts/sanitize.sh asan      AddressSanitizer + UndefinedBehaviorSanitizer,
#                                 build-asan: the unit, host and stress tests
#   scripts/sanitize.sh valgrind  memcheck on a short render through the default
#                                 build (build/), see tests/valgrind/render.sh
#
# Extra arguments are passed to ctest (asan) or to the stress tests (tsan).
# Reports abort the run: every finding is either fixed or suppressed with a
# reason in tests/sanitizers/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

mode="${1:-}"
shift || true

bash scripts/install-packages.sh build test

# Another engineer may be measuring on this machine; NICENESS overrides the
# default of 10 (a second sanitizer build started alongside can go lower).
build() { nice -n ${NICENESS:-10} cmake --build "$1" -j2 "${@:2}"; }

configure() {
    local folder="$1" flags="$2"
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
        -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
}

case "$mode" in
    tsan)
        configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer"
        build build-tsan --target Quillarex_VST3 stress_tests stress_editor_tests quillarex_state_tests editor_tests
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sanitizers/tsan.supp"
        # The threaded cases; the others have a single thread touching the plug-in.
        build-tsan/tests/stress/stress_tests --gtest_filter='*Concurrent*' "$@"
        build-tsan/tests/stress/stress_editor_tests --gtest_filter='*Concurrent*' "$@"
        build-tsan/tests/state/quillarex_state_tests --gtest_filter='*Concurrent*' "$@"
        build-tsan/tests/editor/editor_tests --gtest_filter='*Concurrent*' "$@"
        ;;
    asan)
        configure build-asan "-fsanitize=address,undefined -fno-omit-frame-pointer"
        # The LV2 manifest is written at build time by a helper that loads the
        # instrumented library; the framework's singletons outlive it by design.
        ASAN_OPTIONS=detect_leaks=0 build build-asan
        export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1 detect_stack_use_after_return=1 suppressions=$root/tests/sanitizers/asan.supp"
        export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp print_suppressions=0"
        export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$root/tests/sanitizers/ubsan.supp"
        cd build-asan && ctest --output-on-failure -j2 -L 'unit|stress' "$@"
        ;;
    valgrind)
        bash scripts/build.sh
        bash tests/valgrind/render.sh build/tools/host/quillarex-host \
            build/Quillarex_artefacts/Release/VST3/Quillarex.vst3 demo/vocal.wav
        ;;
    *)
        echo "usage: scripts/sanitize.sh tsan|asan|valgrind [args]" >&2
        exit 2
        ;;
esac
