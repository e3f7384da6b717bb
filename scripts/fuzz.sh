#!/bin/sh
# Builds the libFuzzer targets and runs each on its seed corpus for SECONDS (default 60) with two
# workers, then prints its executions, executions per second and coverage.
# Usage: scripts/fuzz.sh [SECONDS]
# Findings go to build/fuzz/work/NAME/ (crash-*, timeout-*, oom-*); the script fails on any.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
    ;;
esac
scripts/deps.sh clang-14 libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "${KEX_JOBS:-4}"

# The longest input each fuzzer tries: room for a deeply nested glTF, and a few node names.
max_len_of() {
    case "$1" in
    gltf_import_fuzz) echo 65536 ;;
    name_grammar_fuzz) echo 4096 ;;
    *) echo 8192 ;;
    esac
}

status=0
for f in build/fuzz/fuzz/*_fuzz; do
    name=$(basename "$f")
    corpus="fuzz/corpus/${name%_fuzz}"
    work="build/fuzz/work/$name"
    rm -f "$work"/fuzz-*.log
    mkdir -p "$work/corpus"
    echo "fuzzing $name for $seconds s (2 workers, -max_len=$(max_len_of "$name"))"
    # Two independent workers sharing the output corpus; each writes fuzz-N.log.
    if ! (cd "$work" && "../../../../$f" -jobs=2 -workers=2 -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$(max_len_of "$name")" corpus "../../../../$corpus") \
        >"build/fuzz/work/$name.log" 2>&1; then
        status=1
    fi
    # Each worker's last line: "#RUNS DONE cov: N ft: N corp: N/S lim: N exec/s: N rss: N".
    runs=0
    rate=0
    cov=0
    for log in "$work"/fuzz-*.log; do
        last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
        r=$(echo "$last" | sed -nE 's/^#([0-9]+).*/\1/p')
        e=$(echo "$last" | sed -nE 's/.*exec\/s: ([0-9]+).*/\1/p')
        c=$(echo "$last" | sed -nE 's/.*cov: ([0-9]+).*/\1/p')
        runs=$((runs + ${r:-0}))
        rate=$((rate + ${e:-0}))
        [ "${c:-0}" -gt "$cov" ] && cov=${c:-0}
        if grep -qE '^==[0-9]+==|ERROR: libFuzzer|SUMMARY: ' "$log"; then
            tail -40 "$log"
            status=1
        fi
    done
    echo "  $name: $runs executions, $rate per second, coverage $cov edges"
    if ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-* >/dev/null 2>&1; then
        echo "  $name: findings in $work" >&2
        status=1
    fi
done
exit $status
