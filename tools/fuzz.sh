#!/usr/bin/env bash
# Fuzzes one of the readers of outside files (project, clipboard, DXF,
# dBASE, text-table, title-block and library backup files; or the drawing of
# what the old reader read, or the SQL engine, or the expansion of title-block
# variables and text codes) with libFuzzer for a while (default 60 seconds),
# in its own clang build tree (build-fuzz/) with AddressSanitizer and UBSan.
# New inputs go to a scratch folder, not into the stored corpus; a crashing
# input is left in build-fuzz/ (crash-*) to be added to
# tests/fuzz/corpus/<target>/.
#   tools/fuzz.sh chunk_reader|project_reader|legacy_reader|clipboard_block|sheet_drawing|tabulex|
#     dxf_reader|dbf_table|text_table|title_block_file|library_backup|text_expansion [seconds]
set -euo pipefail
KORDALA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:-}
case "$target" in
  chunk_reader | project_reader | legacy_reader | clipboard_block | sheet_drawing | tabulex | dxf_reader | dbf_table | \
    text_table | title_block_file | library_backup | text_expansion) ;;
  *)
    echo "usage: tools/fuzz.sh <target> [seconds]; targets: chunk_reader project_reader legacy_reader" \
      "clipboard_block sheet_drawing tabulex dxf_reader dbf_table text_table title_block_file library_backup" \
      "text_expansion" >&2
    exit 2
    ;;
esac
source "$KORDALA_ROOT/tools/setup.sh"
kordala_install_missing "${kordala_packages[@]}" clang

seconds=${2:-60}
build_dir="$KORDALA_ROOT/build-fuzz"
# Without precompiled headers: only the code under fuzz gets the fuzzer's instrumentation and the
# engine its hidden visibility, and Clang refuses a precompiled header made with other flags.
CC=clang CXX=clang++ cmake -S "$KORDALA_ROOT" -B "$build_dir" -DKORDALA_FUZZ=ON -DKORDALA_SANITIZE=ON \
  -DKORDALA_TESTS=ON -DKORDALA_PCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build_dir" --target "${target}_fuzzer" -j "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$build_dir"
"./bin/${target}_fuzzer" -max_total_time="$seconds" -max_len=200000 "$scratch" "$KORDALA_ROOT/tests/fuzz/corpus/$target"
