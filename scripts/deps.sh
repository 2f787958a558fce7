#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-image-formats-plugins
          libsqlcipher-dev sqlcipher libgtest-dev libbenchmark-dev
          fonts-liberation fonts-dejavu-core poppler-utils
          libhunspell-dev hunspell-en-us)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
