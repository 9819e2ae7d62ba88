#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test: the normal
# build with warnings as errors, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests of work shared between threads under
# ThreadSanitizer, and a bounded run of each fuzz target. Each stage
# runs to its end whatever the stages before it found; the summary at the end
# names every failure of every stage and why each skipped test stood aside, and
# the exit status is non-zero when anything failed.
#
# With --quick, for the loop of an edit and its test: the normal build and the
# tests that need no X server and are not slow (ctest's labels x11 and slow),
# without the sanitizer build and the fuzzing. What CI runs is the whole.
#
# QUELVANA_JOBS sets how many compilers and tests run at once (all the cores by
# default).
set -uo pipefail

quick=false
case "${1-}" in
"") ;;
--quick) quick=true ;;
*)
    echo "usage: tools/test.sh [--quick]" >&2
    exit 2
    ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1
tools/install-deps.sh test || exit 1
jobs=${QUELVANA_JOBS:-$(nproc)}
# The builds run under make; their own make need not announce every folder.
export MAKEFLAGS=--no-print-directory

# Which tests each stage's ctest runs: all, or the quick ones.
selection=()
if $quick; then
    selection=(--label-exclude 'x11|slow')
fi

summary=()
passed_total=0
failed_total=0
skipped_total=0

# Why each skipped test of a ctest run stood aside, from the output kept in its
# log: the lines GoogleTest prints under "Skipped", or a script's own line
# beginning "skipped: ".
skip_reasons() {
    local log=$1 numbers=$2
    awk -v wanted=" $numbers " '
        function flush() {
            if (taking) printf "    %s: %s\n", name, reason == "" ? "(no reason given)" : reason
            taking = 0
        }
        function add(text) { reason = reason == "" ? text : reason " " text }
        /^[0-9]+\/[0-9]+ Testing: / {
            flush()
            number = $1
            sub(/\/.*/, "", number)
            name = $0
            sub(/^[^:]*: /, "", name)
            sub(/  # GetParam\(\) = .*/, "", name)
            taking = index(wanted, " " number " ") > 0
            inOutput = 0; underSkipped = 0; reason = ""
            next
        }
        !taking { next }
        /^Output:$/ { inOutput = 1; next }
        /^<end of output>$/ { flush(); next }
        !inOutput { next }
        underSkipped && (/^\[/ || /^$/) { underSkipped = 0; next }
        underSkipped { add($0); next }
        /: Skipped$/ { underSkipped = 1; next }
        /^skipped: / { sub(/^skipped: /, ""); add($0) }
        END { flush() }
    ' "$log"
}

# Configures, builds and runs the suite in the build folder, with any further
# options for cmake, and adds what it found to the summary.
test_stage() {
    local title=$1 folder=$2
    shift 2
    echo "== $title"
    if ! cmake -S . -B "$folder" -DQUELVANA_WERROR=ON "$@" >/dev/null ||
        ! cmake --build "$folder" -j"$jobs"; then
        summary+=("$title: the build failed, so none of its tests ran")
        failed_total=$((failed_total + 1))
        return
    fi
    local output="$folder/ctest-output.txt"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$folder" --output-on-failure -j"$jobs" \
        "${selection[@]}" |
        tee "$output"
    local counts
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' \
        "$output")
    if [ -z "$counts" ]; then
        summary+=("$title: ctest ran no test")
        failed_total=$((failed_total + 1))
        return
    fi
    local failed total skipped
    read -r failed total <<<"$counts"
    skipped=$(grep -cE $'^\t *[0-9]+ - .* \\(Skipped\\)$' "$output")
    local passed=$((total - failed - skipped))
    summary+=("$title: $passed passed, $failed failed, $skipped skipped")
    if [ "$failed" -gt 0 ]; then
        summary+=("  failed:")
        while IFS= read -r line; do summary+=("    ${line#$'\t'}"); done < <(
            sed -n '/^The following tests FAILED:$/,$p' "$output" | grep $'^\t')
    fi
    if [ "$skipped" -gt 0 ]; then
        local numbers
        numbers=$(sed -n 's/^\t *\([0-9]*\) - .* (Skipped)$/\1/p' "$output" | tr '\n' ' ')
        summary+=("  skipped:")
        while IFS= read -r line; do summary+=("$line"); done < <(
            skip_reasons "$folder/Testing/Temporary/LastTest.log" "$numbers")
    fi
    passed_total=$((passed_total + passed))
    failed_total=$((failed_total + failed))
    skipped_total=$((skipped_total + skipped))
}

# The tests whose code runs on more than one thread: the saves on their own
# thread, and the word list read on one while it changes on another. The rest
# of the suite forks and limits memory in ways ThreadSanitizer cannot follow.
threaded_tests='BackgroundSaveTest.*:WordListBlocksTest.*:Changes/CopyTest.*:ConflictMergeTest.WhatARecordChangedIsSavedOnTheSavesOwnThread'

threads_stage() {
    local title="tests of work across threads, under ThreadSanitizer" folder=build-threads
    echo "== $title"
    if ! cmake -S . -B "$folder" -DQUELVANA_WERROR=ON -DQUELVANA_WINDOWS=OFF \
        -DQUELVANA_SANITIZE_THREADS=ON >/dev/null ||
        ! cmake --build "$folder" -j"$jobs" --target wordlist_tests; then
        summary+=("$title: the build failed, so none of its tests ran")
        failed_total=$((failed_total + 1))
        return
    fi
    local output="$folder/threads-output.txt"
    TSAN_OPTIONS=halt_on_error=1 "$folder/tests/wordlist_tests" --gtest_filter="$threaded_tests" |
        tee "$output"
    local status=${PIPESTATUS[0]} passed failed
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$output")
    failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' "$output")
    passed=${passed:-0}
    failed=${failed:-0}
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        # ThreadSanitizer ends the run at the first race it finds.
        failed=1
    fi
    summary+=("$title: $passed passed, $failed failed")
    passed_total=$((passed_total + passed))
    failed_total=$((failed_total + failed))
}

fuzz_stage() {
    echo "== fuzzing"
    local output
    output=$(mktemp)
    tools/fuzz.sh 2>&1 | tee "$output"
    local status=${PIPESTATUS[0]}
    local targets failed
    targets=$(grep -c '^== fuzz_' "$output")
    failed=$(grep -c '^-- fuzz_.* failed' "$output")
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        summary+=("fuzzing: the fuzz targets could not be built or run (exit $status)")
        failed_total=$((failed_total + 1))
    else
        summary+=("fuzzing: $((targets - failed)) targets passed, $failed failed")
        passed_total=$((passed_total + targets - failed))
        failed_total=$((failed_total + failed))
    fi
    rm -f "$output"
}

if $quick; then
    test_stage "tests without X, slow ones left out" build-test
else
    test_stage "tests" build-test
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        test_stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer" build-sanitize \
        -DQUELVANA_SANITIZE=ON
    threads_stage
    fuzz_stage
fi

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "all: $passed_total passed, $failed_total failed, $skipped_total skipped"
[ "$failed_total" -eq 0 ]
