#!/usr/bin/env bash
# Installs what is missing, builds and runs every test suite with CTest.
#   ./test.sh           the test build (build-test/: optimised, line tables only, so it compiles and
#                       links fast; ./run.sh keeps full debug information in build/)
#   ./test.sh --asan    a separate build with AddressSanitizer and UBSan (build-asan/)
# Further arguments go to ctest (for example -R Cp1252).
set -euo pipefail
KORDALA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$KORDALA_ROOT/tools/setup.sh"

build_dir="$KORDALA_ROOT/build-test"
options=(-DKORDALA_TESTS=ON -DKORDALA_DEBUG_INFO=lines)
if [ "${1:-}" = "--asan" ]; then
  shift
  build_dir="$KORDALA_ROOT/build-asan"
  options=(-DKORDALA_TESTS=ON -DKORDALA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DKORDALA_DEBUG_INFO=full)
fi

kordala_install_missing "${kordala_packages[@]}" "${kordala_test_packages[@]}"
# Every source is as clang-format writes it; an unformatted file fails the run after the tests have run.
format_status=0
"$KORDALA_ROOT/tools/check_format.sh" || format_status=$?
kordala_build "$build_dir" "${options[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
cd "$build_dir"
ctest --output-on-failure -j "${KORDALA_JOBS:-$(nproc)}" "$@"
if [ "$format_status" -ne 0 ]; then
  echo "The tests passed, but some files are not formatted (see above)." >&2
  exit "$format_status"
fi
