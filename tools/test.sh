#!/usr/bin/env bash
# Builds and runs every test: the normal build with warnings as errors, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run
# of each fuzz target.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
# The builds run under make; their own make need not announce every folder.
export MAKEFLAGS=--no-print-directory

build_and_test() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -DQUELVANA_WERROR=ON "$@" >/dev/null
    cmake --build "$folder" -j"$jobs"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$folder" --output-on-failure -j"$jobs"
}

echo "== tests"
build_and_test build-test

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test build-sanitize -DQUELVANA_SANITIZE=ON

if [ -x tools/fuzz.sh ]; then
    echo "== fuzzing"
    tools/fuzz.sh
fi
