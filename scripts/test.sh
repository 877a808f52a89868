#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in one build (build-asan/) with
# AddressSanitizer and UndefinedBehaviorSanitizer, so every test also checks memory and
# undefined behaviour. The benchmarks are compiled too, so they keep building; run them
# with scripts/bench.sh in an optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export SPINHALL_AUDIO=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

# Line tables are all a sanitizer report needs; full debug information would double the
# compile and link time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPINHALL_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
