#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite, then each fuzzer briefly on its seed corpus.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh clang-14 libclang-rt-14-dev
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --no-tests=error
if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    for f in build/fuzz/fuzz/*_fuzz; do
        name=$(basename "$f")
        corpus="fuzz/corpus/${name%_fuzz}"
        mkdir -p "build/fuzz/work/$name"
        echo "fuzzing $name for 10 s"
        "$f" -max_total_time=10 -timeout=5 -rss_limit_mb=2048 "build/fuzz/work/$name" "$corpus" >"build/fuzz/work/$name.log" 2>&1 ||
            { tail -50 "build/fuzz/work/$name.log"; exit 1; }
    done
fi
