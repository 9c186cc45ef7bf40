#!/usr/bin/env bash
# Bounded, repeatable fuzz run of the MPS reader: builds the libFuzzer target
# with clang and runs it from a seed corpus of the shipped MPS files (fixed
# seed, fixed number of runs, small inputs, a time limit per input). A crash,
# a leak or a timeout fails the script. Longer runs: FUZZ_RUNS, FUZZ_SEED.
set -euo pipefail
cd "$(dirname "$0")/.."

# 1. Clang and its runtime libraries, installed only when missing.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi

# 2. The target, in a build folder of its own.
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORBE_FUZZ=ON -DORBE_BUILD_TESTS=OFF -DORBE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target mps_fuzz -j"$(nproc)"

# 3. Seed corpus: the shipped models and the bad-input fixtures.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/*.mps tests/data/mps/*.mps "$corpus"/

# 4. The run; libFuzzer stops with a non-zero status on a crash, a leak or a
#    timeout, and leaves the input as crash-*, leak-* or timeout-* here.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build"/bin/mps_fuzz -seed="${FUZZ_SEED:-20240601}" -runs="${FUZZ_RUNS:-100000}" -max_len=2048 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
