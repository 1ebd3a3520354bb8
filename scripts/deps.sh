#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only those that are missing.
set -euo pipefail
packages=(cmake g++ qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev googletest
          xvfb xauth fonts-noto-cjk poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
