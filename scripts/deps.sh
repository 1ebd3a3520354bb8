#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only those that are missing,
# and generates the locales the suite runs under.
set -euo pipefail
packages=(cmake g++ ccache lld qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev googletest
          xvfb xauth fonts-noto-cjk poppler-utils qt6-translations-l10n locales)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
# One query for all of them: each dpkg call reads the whole package database.
declare -A installed
while read -r name status; do
  if [ "$status" = ii ]; then installed[${name%%:*}]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests pin US English and are also run under LANG=ja_JP.UTF-8: both locales are generated.
for loc in en_US ja_JP; do
  if ! locale -a 2>/dev/null | grep -qix "$loc\.utf-\?8"; then
    echo "generating locale $loc.UTF-8"
    "${sudo_cmd[@]}" sed -i "s/^# *\($loc\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$loc\.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen
  fi
done
