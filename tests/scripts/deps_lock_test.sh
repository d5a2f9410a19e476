#!/bin/sh
# scripts/deps.sh while another program installs packages: it waits for the
# package lock, says what it waits for, and goes on once the lock is free;
# the wait is bounded. The lock is a file of this test held with flock(1);
# dpkg-query, apt-get and sudo are stand-ins first on PATH, so nothing is
# installed and no network is used.
#   sh deps_lock_test.sh <source folder>
set -eu
src=$1
work=$(mktemp -d)
holder=""
cleanup() {
  touch "$work/release"
  if [ -n "$holder" ]; then wait "$holder" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/out "$work"/apt.log; do
    if [ -f "$f" ]; then echo "--- $f"; cat "$f"; fi
  done
  exit 1
}

mkdir "$work/bin"
lock=$work/lock-frontend
: >"$lock"

# Every package reads as installed, but for KAVRO_TEST_REPLACING, which the
# other install is replacing while it holds the lock, and KAVRO_TEST_MISSING,
# which is not installed.
cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
for p; do :; done
if [ "\$p" = "\${KAVRO_TEST_MISSING:-}" ]; then exit 1; fi
if [ "\$p" = "\${KAVRO_TEST_REPLACING:-}" ] && [ ! -e "$work/release" ]; then
  printf 'install ok half-installed'
else
  printf 'install ok installed'
fi
EOF
# apt-get fails as the real one does while the lock is held.
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt.log"
if [ ! -e "$work/release" ]; then
  echo "E: Could not get lock $lock" >&2
  exit 100
fi
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/bin/sudo"

# Holds the lock until the file release appears.
hold_lock() {
  rm -f "$work/release" "$work/held"
  flock "$lock" sh -c 'touch "$1/held"; while [ ! -e "$1/release" ]; do sleep 0.1; done' sh "$work" &
  holder=$!
  n=0
  until [ -e "$work/held" ]; do
    n=$((n + 1))
    [ "$n" -lt 300 ] || fail "the lock was never taken"
    sleep 0.1
  done
}

release_lock() {
  touch "$work/release"
  wait "$holder"
  holder=""
}

# Starts deps.sh in the background with the stand-ins and this test's lock.
start_deps() {
  rm -f "$work/out" "$work/apt.log"
  PATH="$work/bin:$PATH" KAVRO_PACKAGE_LOCKS="$lock" KAVRO_LOCK_WAIT="$1" sh "$src/scripts/deps.sh" \
    >"$work/out" 2>&1 </dev/null &
  deps=$!
}

# Waits until deps.sh has said it waits for the lock; fails when it ends
# before.
await_waiting_line() {
  n=0
  until grep -q "Waiting for another program to finish installing packages (lock $lock held)" "$work/out"; do
    if ! kill -0 "$deps" 2>/dev/null; then
      rc=0
      wait "$deps" || rc=$?
      fail "deps.sh ended (status $rc) without waiting for the held lock"
    fi
    n=$((n + 1))
    [ "$n" -lt 300 ] || fail "no waiting line within 30 s"
    sleep 0.1
  done
}

finish_deps() {
  rc=0
  wait "$deps" || rc=$?
  [ "$rc" -eq 0 ] || fail "deps.sh ended with status $rc"
}

# 1. A package being replaced by the other install: after the wait it reads
# as installed again, so nothing is installed.
hold_lock
KAVRO_TEST_REPLACING=xauth KAVRO_TEST_MISSING="" start_deps 600
await_waiting_line
[ ! -e "$work/apt.log" ] || fail "apt-get ran while the lock was held"
release_lock
finish_deps
[ ! -e "$work/apt.log" ] || fail "apt-get ran though every package was installed"
grep -q "Package locks free after" "$work/out" || fail "no line saying the locks are free"

# 2. A package really missing: installed once the lock is free.
hold_lock
KAVRO_TEST_REPLACING="" KAVRO_TEST_MISSING=xvfb start_deps 600
await_waiting_line
[ ! -e "$work/apt.log" ] || fail "apt-get ran while the lock was held"
release_lock
finish_deps
grep -q "update" "$work/apt.log" || fail "no apt-get update"
grep -q "install -y --no-install-recommends xvfb" "$work/apt.log" || fail "xvfb not installed"

# 3. The wait is bounded: with the lock held throughout, deps.sh goes on
# after the bound and says so.
hold_lock
KAVRO_TEST_REPLACING="" KAVRO_TEST_MISSING="" start_deps 1
await_waiting_line
finish_deps
grep -q "Lock $lock still held after 1 s; going on." "$work/out" || fail "no line saying the bound passed"
release_lock

echo "PASS"
