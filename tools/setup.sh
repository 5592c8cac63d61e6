#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh and test.sh; does nothing when everything is present.
# qt6-translations-l10n: Qt's own texts in German; breeze-icon-theme-rcc: the tool pictures (a Qt resource
# file); libqt6svg6: Qt's plug-ins that draw SVG pictures.
kordala_packages=(cmake g++ make qt6-base-dev libgl-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
                  fonts-liberation ccache mold qt6-translations-l10n breeze-icon-theme-rcc libqt6svg6)
# What only the test script needs: clang-format checks that every source is formatted; locales lets a test
# make a locale with a decimal comma.
kordala_test_packages=(clang-format locales)

kordala_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kordala_build() {
  # kordala_build BUILD_DIR [cmake options...]
  local build_dir=$1
  shift
  cmake -S "$KORDALA_ROOT" -B "$build_dir" "$@" >/dev/null
  # KORDALA_JOBS limits the parallel jobs (default: every core this process may use).
  cmake --build "$build_dir" -j "${KORDALA_JOBS:-$(nproc)}"
}
