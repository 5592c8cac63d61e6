#!/usr/bin/env bash
# Installs what is missing, builds and starts Kordala with the given arguments
# (an optional project file). Without a display it runs under xvfb-run.
set -euo pipefail
KORDALA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$KORDALA_ROOT/tools/setup.sh"

kordala_install_missing "${kordala_packages[@]}"
kordala_build "$KORDALA_ROOT/build"

program="$KORDALA_ROOT/build/bin/kordala"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  kordala_install_missing xvfb xauth
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
