#!/usr/bin/env bash
# Run by ./dev test: the core and its tests, the property tests among them, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (float-cast-overflow included: casting a double
# that no integer holds is undefined) and the library's own assertions, in build-asan. The first
# finding stops the run and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
mkdir -p "$build"
log=$build/sanitizers.log
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,float-cast-overflow"
flags+=" -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS"
# Instrumented code gives false "may be used uninitialized" warnings in the standard library.
flags+=" -Wno-maybe-uninitialized"

if ! { cmake -S . -B "$build" -G Ninja -DROTAGLEN_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="$flags" &&
    cmake --build "$build"; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "sanitizers: the instrumented build failed" >&2
    exit 1
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
if ! ctest --test-dir "$build" --output-on-failure -j "$(nproc)" >"$log" 2>&1; then
    grep -E 'runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY|Failure|FAILED|tests failed' "$log" |
        head -n 30
    echo "sanitizers: a test failed under ASan/UBSan (log: $log)" >&2
    exit 1
fi
echo "sanitizers: $(grep -E 'tests passed' "$log")"
