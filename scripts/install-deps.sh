#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-image-formats-plugins qt6-svg-dev
          qt6-translations-l10n
          fonts-dejavu-core xvfb xauth imagemagick poppler-utils xdg-utils
          libfile-mimeinfo-perl shared-mime-info pkg-config libuchardet-dev
          libzip-dev unzip  # GEDZIP archives; unzip lists the written ones in the tests
          libglib2.0-bin desktop-file-utils man-db bash-completion dpkg-dev  # desktop and package checks
          chromium libreoffice-writer-nogui)  # the last two open exported tables in the tests
if [ "${NORVEL_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi
# Another genealogy program, whose import of our files a test checks where it is installed.
if [ "${NORVEL_PEERS:-0}" = 1 ]; then packages+=(gramps); fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
