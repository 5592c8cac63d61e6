#!/usr/bin/env bash
# Fuzzes the old fixed-record project reader with libFuzzer for a while (default 60 seconds), in
# its own clang build tree (build-fuzz/) with AddressSanitizer and UBSan. New
# inputs go to a scratch folder, not into the stored corpus; a crashing input
# is left in build-fuzz/ (crash-*) to be added to tests/fuzz/corpus/.
#   tools/fuzz_legacy_reader.sh [seconds]
set -euo pipefail
KORDALA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$KORDALA_ROOT/tools/setup.sh"
kordala_install_missing "${kordala_packages[@]}" clang

seconds=${1:-60}
build_dir="$KORDALA_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$KORDALA_ROOT" -B "$build_dir" -DKORDALA_FUZZ=ON -DKORDALA_SANITIZE=ON \
  -DKORDALA_TESTS=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build_dir" --target legacy_reader_fuzzer -j "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$build_dir"
./bin/legacy_reader_fuzzer -max_total_time="$seconds" -max_len=200000 "$scratch" "$KORDALA_ROOT/tests/fuzz/corpus/legacy_reader"
