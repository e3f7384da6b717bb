#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite, then each fuzzer briefly on its seed corpus (scripts/fuzz.sh).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh clang-14 libclang-rt-14-dev
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --no-tests=error
if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
    KEX_JOBS=$jobs sh scripts/fuzz.sh 10
fi
