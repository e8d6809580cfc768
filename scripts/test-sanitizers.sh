#!/usr/bin/env bash
# Run by ./dev test: the core and its tests, the property tests among them, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow included: casting a double
# that no integer holds is undefined) and the library's own assertions, in build-asan. The first
# finding stops the run and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.bash

started=$SECONDS
build=build-asan
mkdir -p "$build"
build_log=$build/build.log
log=$build/sanitizers.log
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,float-cast-overflow"
flags+=" -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS"
# Instrumented code gives false "may be used uninitialized" warnings in the standard library.
flags+=" -Wno-maybe-uninitialized"

echo "sanitizers: building the core and its tests with ASan and UBSan, in $build/"
# The sanitizers check what the release hardening guards against, more closely; fortified string
# functions would hide calls from them.
if ! { cmake -S . -B "$build" -G Ninja -DROTAGLEN_CORE_ONLY=ON -DROTAGLEN_HARDENING=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="$flags" 2>&1 |
    tee "$build_log" | progress_filter cmake "sanitizers: " &&
    cmake --build "$build" 2>&1 | tee -a "$build_log" | progress_filter ninja "sanitizers: "; }; then
    echo "sanitizers: the instrumented build failed (log: $build_log)" >&2
    exit 1
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/LeakSuppressions.txt:print_suppressions=0
echo "sanitizers: running the core's tests under ASan and UBSan"
if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log" |
    progress_filter ctest-quiet "sanitizers: " "$build/Testing/Temporary/LastTest.log"; then
    echo "sanitizers: a test failed under ASan/UBSan (log: $log)" >&2
    exit 1
fi
count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
echo "sanitizers: ${count:-all} tests, no finding, $(progress_seconds $((SECONDS - started)))"
