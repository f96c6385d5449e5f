#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VORTAK-7 need.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  # native build; ccache gives a second build of the same sources its objects
  build-essential cmake pkg-config ninja-build ccache clang-format
  libboost1.81-dev libboost-json1.81-dev
  # the store of the user's data (native/src/store)
  libsqlite3-dev
  libbrotli-dev brotli libssl-dev
  libgtest-dev libgmock-dev
  # desktop shell
  libwebkit2gtk-4.1-dev librsvg2-bin
  # run-time fonts: Russian text in the document falls back to Liberation Sans
  # and Mono; its emoji ("⏰", "📋") need a colour emoji font
  fonts-liberation fonts-noto-color-emoji
  # tests: virtual display, window manager, WebDriver, screenshots, outside
  # clients, a private session bus (dbus-run-session)
  xvfb xauth openbox xdotool x11-utils imagemagick webkit2gtk-driver dbus
  chromium python3-websockets
  # fuzzing: libFuzzer with clang 14 (native/fuzz)
  clang-14 libfuzzer-14-dev
  # benchmarks
  util-linux
  # Debian package: dependencies from the linked libraries (dpkg-shlibdeps,
  # file), validators of the desktop entry, metainfo, service unit and
  # manual pages
  dpkg-dev file desktop-file-utils appstream systemd man-db lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
