#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this
# machine lacks. Safe to run again: it installs nothing that is there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils xdg-utils desktop-file-utils dex imagemagick
  openbox chromium firefox-esr dbus python3
  fonts-dejavu-core
  openbox dbus at-spi2-core python3-pyatspi
  dpkg-dev file lintian appstream
  openssl  # signing the browser extension (python3 packs it; chromium and firefox-esr run it)
  libboost1.81-dev
)
if [[ "${1:-}" == "--dev" ]]; then
  packages+=(clang libclang-rt-14-dev clang-format clang-tidy hyperfine appstream lintian time
             wrk nginx-light curl systemd valgrind)
  # Machines that come with Node.js from elsewhere have npm already; Debian's npm conflicts with it.
  command -v npm >/dev/null || packages+=(npm)
fi
source "$(dirname "$0")/apt.sh"
velora_install_missing "${packages[@]}"
# Mozilla's extension linter, from npm, where the build finds it (the
# browser.web_ext_lint test). Without it the manifest check stands in.
if [[ "${1:-}" == "--dev" ]] && command -v npm >/dev/null &&
  [[ ! -x $HOME/.cache/velora-web-ext/node_modules/.bin/web-ext ]]; then
  npm install --no-audit --no-fund --prefix "$HOME/.cache/velora-web-ext" web-ext >/dev/null
fi
