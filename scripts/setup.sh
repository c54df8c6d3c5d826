#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
PKGS=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev
      qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n fonts-liberation2
      libpulse0 libxcb1-dev libxxhash-dev libacl1-dev pkg-config xvfb xauth xdotool x11-xkb-utils
      imagemagick sox openssl osslsigncode libcurl4-openssl-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
