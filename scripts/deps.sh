#!/bin/sh
# Installs the Debian 12 packages the program and its tests need, skipping
# those already present, so a machine that has them all needs no network.
set -eu
pkgs="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n libgl-dev \
libsqlite3-dev sqlite3 libjpeg62-turbo-dev googletest libgtest-dev libbenchmark-dev \
fonts-arphic-uming fontconfig xvfb xauth"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
