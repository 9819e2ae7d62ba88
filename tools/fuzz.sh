#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time on a copy of its
# seeds and of the inputs that once broke it, so the repository's corpus never
# grows. An input that crashes a target or breaks one of its properties is
# copied into fuzz/regressions/<target>/, where the replay test keeps checking
# it, printed in hex, and fails the run.
#
# FUZZ_SECONDS sets each target's time (60 by default); the targets run side by
# side, so the whole run takes about that long after the build.
set -euo pipefail
shopt -s nullglob

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=build-fuzz
seconds=${FUZZ_SECONDS:-60}
targets=(entry_line word_list)

CC=clang CXX=clang++ cmake -S . -B "$build" -DQUELVANA_FUZZ=ON -DQUELVANA_WINDOWS=OFF \
    -DQUELVANA_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work_folder() { echo "$build/fuzz-run/$1"; }

run_target() {
    local target=$1
    local work
    work=$(work_folder "$target")
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp fuzz/corpus/"$target"/* fuzz/regressions/"$target"/* "$work/corpus/"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1
}

# Prints the target's figures and whatever it found; fails when it found anything.
report_target() {
    local target=$1 status=$2
    local work
    work=$(work_folder "$target")
    echo "== fuzz_$target"
    grep -aE '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs|^stat::' "$work/log" || true
    local findings=("$work"/artifacts/{crash,leak,timeout,oom}-*)
    for input in "${findings[@]}"; do
        cp "$input" fuzz/regressions/"$target"/
        echo "-- found $(basename "$input"), $(stat -c %s "$input") bytes, kept in fuzz/regressions/$target/:"
        od -A x -t x1z -v "$input" | head -n 64
    done
    if [ "$status" -ne 0 ] || [ ${#findings[@]} -gt 0 ]; then
        echo "-- fuzz_$target failed (exit $status); the end of its log, $work/log:"
        tail -n 40 "$work/log"
        return 1
    fi
}

pids=()
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report_target "${targets[$i]}" "$status" || failed=1
done
exit $failed
