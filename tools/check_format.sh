#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the project is not as clang-format (.clang-format at the
# project's root) writes it. Fix with: tools/check_format.sh --fix
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'src/*.c' 'tests/*.cpp' 'tests/*.h' 'tests/*.c')
else
  mapfile -t files < <(find src tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
fi
existing=()
for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -P "$(nproc)" -n 50 clang-format -i
  exit 0
fi
# One clang-format per batch of files, batches in parallel; a file that is not formatted is named in the
# messages ("file:line:col: error: code should be clang-formatted").
mapfile -t unformatted < <(printf '%s\0' "${existing[@]}" |
  xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "Not formatted (run tools/check_format.sh --fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
