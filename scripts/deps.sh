#!/bin/sh
# Installs the Debian 12 packages the program and its tests need, skipping
# those already present, so a machine that has them all needs no network.
#
# While another program installs packages, a package it is replacing reads
# as not installed and apt-get cannot take the package locks, so the script
# first waits (at most KAVRO_LOCK_WAIT seconds, 600 unless set) until no
# process holds them. KAVRO_PACKAGE_LOCKS, when set, names the lock files
# to wait for instead of apt's and dpkg's own (the test uses its own file).
#
# A machine that has every package needs no root. Otherwise the packages are
# installed as root, or through sudo; without either the script names the
# missing packages, says that installing them needs root, and fails.
set -eu
# fonts-dejavu-core and fonts-noto-cjk give the text tests the font sets
# they run under, openbox and x11-utils the window-manager tests their
# desktop and libxcb1-dev their own talk with the window manager; the
# program itself needs only fonts-arphic-uming.
pkgs="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n libgl-dev \
libsqlite3-dev sqlite3 libjpeg62-turbo-dev googletest libgtest-dev libbenchmark-dev \
fonts-arphic-uming fonts-dejavu-core fonts-noto-cjk fontconfig xvfb xauth openbox x11-utils libxcb1-dev"
locks="${KAVRO_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock}"
wait_limit="${KAVRO_LOCK_WAIT:-600}"

# Succeeds when some process holds a lock (fcntl or flock, as apt, dpkg and
# flock(1) take them) on the file: /proc/locks names the locked files by
# device and inode, which anyone may read, root or not.
lock_held() {
  ident=$(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 1
  set -- $ident
  key=$(printf '%02x:%02x:%s' "$1" "$2" "$3")
  awk -v key="$key" '{ for (i = 1; i <= NF; i++) if ($i == key) found = 1 } END { exit !found }' \
    /proc/locks 2>/dev/null
}

# Waits until none of the lock files is held, saying once what it waits
# for; after wait_limit seconds it goes on and lets apt-get report.
wait_for_locks() {
  waited=0
  for lock in $locks; do
    while lock_held "$lock"; do
      if [ "$waited" -eq 0 ]; then
        echo "Waiting for another program to finish installing packages (lock $lock held), at most $wait_limit s..."
      fi
      if [ "$waited" -ge "$wait_limit" ]; then
        echo "Lock $lock still held after $wait_limit s; going on."
        return 0
      fi
      sleep 1
      waited=$((waited + 1))
    done
  done
  if [ "$waited" -gt 0 ]; then echo "Package locks free after $waited s."; fi
}

wait_for_locks
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  # Installing needs root: as root directly, otherwise through sudo; without
  # either the user is told what is missing and that it needs root.
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=
  elif command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Missing packages:$missing" >&2
    echo "Installing them needs root: run this command again as root, or with sudo installed, as a user who may use it." >&2
    exit 1
  fi
  echo "Installing:$missing"
  # Another install may have started since the check: wait again (apt-get
  # update does not wait for its lists lock), and let apt-get wait for the
  # dpkg lock itself should one start later still.
  wait_for_locks
  $SUDO apt-get -o DPkg::Lock::Timeout="$wait_limit" update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$wait_limit" install -y \
    --no-install-recommends $missing
fi
