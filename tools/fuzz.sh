#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with the address and undefined-behaviour sanitizers)
# into build/fuzz when needed and runs one of them, or every one, for SECONDS each (60 unless
# given):
#
#     tools/fuzz.sh TARGET [SECONDS]
#     tools/fuzz.sh all [SECONDS]       # side by side, on at most nproc jobs
#
# Each target starts from its seeds in fuzz/corpus/TARGET and grows a working corpus in
# build/fuzz/work/TARGET, which later runs go on from. A finding (a crash, a sanitizer report or a
# broken rule) fails the run and is printed with the file that holds its input, in base64; run the
# target on that file to see it again: build/fuzz/TARGET FILE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
    echo "usage: tools/fuzz.sh TARGET|all [SECONDS]" >&2
    echo "targets: ${targets[*]}" >&2
    exit 2
}

mapfile -t targets < <(sed -n 's/^add_fuzz_target(\([a-z_0-9]*\) .*/\1/p' fuzz/CMakeLists.txt)
[ $# -ge 1 ] && [ $# -le 2 ] || usage
what=$1
seconds=${2:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
if [ "$what" = all ]; then
    chosen=("${targets[@]}")
else
    [[ " ${targets[*]} " == *" $what "* ]] || usage
    chosen=("$what")
fi

build=build/fuzz
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${chosen[@]}" >/dev/null

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Runs one target and writes what came of it to its report file; fails on a finding.
run() {
    local target=$1
    local work=$build/work/$target findings=$build/findings/$target log=$build/logs/$target.log
    local report=$build/logs/$target.report
    mkdir -p "$work" "$findings" "$build/logs"
    rm -f "$findings"/*
    if "$build/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target" \
        >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} runs in ${seconds} s, no finding" >"$report"
        return 0
    fi
    {
        echo "$target: FINDING (whole log: $log)"
        grep -E -A 40 'broken rule|ERROR: |runtime error' "$log" | head -n 60
        local input
        for input in "$findings"/*; do
            [ -f "$input" ] || continue
            echo "input: $input"
            echo "base64: $(base64 -w 0 "$input")"
        done
    } >"$report"
    return 1
}

pids=()
for target in "${chosen[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run "$target" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for target in "${chosen[@]}"; do
    cat "$build/logs/$target.report"
done
exit "$failed"
