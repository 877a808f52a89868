#!/usr/bin/env bash
# Builds the audio, player and library tests with ThreadSanitizer (build-tsan/) and runs
# them.  Most of them run on virtual time; the RealThreads tests run the channels and the
# main player on real threads with null cards, with random seeks, reloads, volume changes
# and transport presses, here for SPINHALL_STRESS_MS milliseconds each (default 20000),
# and the song analysis on its worker threads.
#
#   scripts/tsan.sh [GTEST_FILTER]
#
# Qt itself is not built with ThreadSanitizer; scripts/tsan.supp says what of it is
# suppressed and why.  A developer's tool, not part of CI.  JOBS sets the build's
# parallelism (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

filter=${1:-*}
jobs=${JOBS:-3}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DSPINHALL_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target audio_tests player_tests library_tests

export QT_QPA_PLATFORM=offscreen SPINHALL_AUDIO=null
export SPINHALL_STRESS_MS=${SPINHALL_STRESS_MS:-20000}
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Kernels with many bits of address randomisation leave ThreadSanitizer no room for its
# shadow memory; without randomisation it always has.
run=()
if command -v setarch >/dev/null 2>&1; then
  run=(setarch "$(uname -m)" -R)
fi
status=0
for t in audio_tests player_tests library_tests; do
  echo "== $t"
  "${run[@]}" "build-tsan/tests/$t" --gtest_filter="$filter" --gtest_brief=1 || status=1
done
if [ $status -eq 0 ]; then
  echo "tsan.sh: no data race, no lock-order inversion"
fi
exit $status
