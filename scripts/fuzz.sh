#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh                    every target, 60 seconds each
#   scripts/fuzz.sh TARGET [SECONDS]   one target ("all" for every one)
#
# Each target starts from its seeds (made by the program's own writers), the inputs saved
# in tests/fuzz/corpus/TARGET/ and what earlier runs found (build-fuzz/corpus/TARGET/).
# A crash, a hang or a broken property stops that target and leaves the input in
# build-fuzz/crashes/TARGET/.  Once the fault is mended, copy the input into
# tests/fuzz/corpus/TARGET/: every test run then replays it.
#
# A developer's tool, not part of CI.  JOBS sets the build's parallelism (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}
jobs=${JOBS:-3}

has_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  trap 'rm -rf "$probe"' RETURN
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
}

if ! has_libfuzzer; then
  echo "fuzz.sh builds with clang and libFuzzer, which are not installed here."
  echo "Installing them now: clang libclang-rt-dev"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
  has_libfuzzer || { echo "fuzz.sh: clang still cannot link a libFuzzer program" >&2; exit 1; }
fi
./scripts/setup.sh

targets=()
for f in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$f" _fuzz.cpp)
  if [ "$target" = all ] || [ "$target" = "$name" ]; then
    targets+=("$name")
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no target named '$target'; there are:" $(basename -s _fuzz.cpp tests/fuzz/*_fuzz.cpp) >&2
  exit 2
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DSPINHALL_FUZZ=ON -DSPINHALL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

failed=()
for name in "${targets[@]}"; do
  program=build-fuzz/tests/fuzz/fuzz_$name
  seeds=build-fuzz/seeds/$name
  corpus=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  saved=tests/fuzz/corpus/$name
  rm -rf "$seeds"
  mkdir -p "$corpus" "$crashes" "$saved"
  SPINHALL_FUZZ_WRITE_SEEDS=$seeds "$program"
  echo "== $name: $seconds s"
  if "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$crashes/" "$corpus" "$seeds" "$saved" >"build-fuzz/$name.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done ' "build-fuzz/$name.log" || true
  else
    echo "$name FAILED: see build-fuzz/$name.log; the input is in $crashes/"
    grep -E 'ERROR|property does not hold|Test unit written' "build-fuzz/$name.log" | head -5 || true
    failed+=("$name")
  fi
  rmdir "$saved" 2>/dev/null || true # leave no empty folder in the source tree
done

rmdir tests/fuzz/corpus 2>/dev/null || true

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz.sh: ${targets[*]}: no crash, hang or broken property"
