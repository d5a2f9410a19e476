#!/bin/sh
# scripts/deps.sh as a user who is not root: with every package present it
# needs no root; with one missing it installs through sudo when there is
# one, and without sudo it names the missing packages, says that installing
# them needs root and fails, having tried nothing. As root it installs
# directly. id, dpkg-query, apt-get and sudo are stand-ins on a PATH that
# holds only them and the tools the script uses, so nothing is installed, no
# network is used and the machine's own sudo is out of reach.
#   sh deps_root_test.sh <source folder>
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/out "$work"/apt.log; do
    if [ -f "$f" ]; then echo "--- $f"; cat "$f"; fi
  done
  exit 1
}

# The tools deps.sh runs besides the stand-ins, linked from where they are.
mkdir "$work/bin"
for tool in sh awk grep stat sleep cat; do
  real=$(command -v "$tool") || fail "no $tool on this machine"
  ln -s "$real" "$work/bin/$tool"
done
# The user's id is KAVRO_TEST_UID; the packages named in KAVRO_TEST_MISSING
# are not installed, every other one is.
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo "$KAVRO_TEST_UID"
EOF
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
for m in $KAVRO_TEST_MISSING; do
  if [ "$p" = "$m" ]; then exit 1; fi
done
printf 'install ok installed'
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "apt-get uid=\$KAVRO_TEST_UID sudo=\${KAVRO_TEST_SUDO:-no} \$*" >>"$work/apt.log"
EOF
# sudo runs the command as root.
cat >"$work/sudo" <<'EOF'
#!/bin/sh
KAVRO_TEST_UID=0 KAVRO_TEST_SUDO=yes exec "$@"
EOF
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/sudo"
: >"$work/lock"

# Runs deps.sh as user `uid` with packages `missing` absent; its status in rc.
run_deps() {
  rm -f "$work/out" "$work/apt.log"
  rc=0
  env -i PATH="$work/bin" KAVRO_TEST_UID="$1" KAVRO_TEST_MISSING="$2" KAVRO_PACKAGE_LOCKS="$work/lock" \
    KAVRO_LOCK_WAIT=1 "$work/bin/sh" "$src/scripts/deps.sh" >"$work/out" 2>&1 </dev/null || rc=$?
}

# 1. Not root, nothing missing, no sudo: done, nothing installed.
run_deps 1000 ""
[ "$rc" -eq 0 ] || fail "status $rc with every package present"
[ ! -e "$work/apt.log" ] || fail "apt-get ran though every package was installed"

# 2. Not root, two packages missing, no sudo: both named, root asked for,
# a failure, and nothing tried.
run_deps 1000 "xvfb openbox"
[ "$rc" -ne 0 ] || fail "status 0 though packages are missing and cannot be installed"
grep -q "Missing packages:.*xvfb" "$work/out" || fail "xvfb not named"
grep -q "Missing packages:.*openbox" "$work/out" || fail "openbox not named"
grep -q "needs root" "$work/out" || fail "not told that installing needs root"
grep -q "as root, or with sudo" "$work/out" || fail "not told how to install"
! grep -q "not found" "$work/out" || fail "a command was not found"
[ ! -e "$work/apt.log" ] || fail "apt-get ran without root"

# 3. Not root, a package missing, sudo present: installed through sudo.
ln -s "$work/sudo" "$work/bin/sudo"
run_deps 1000 "xvfb"
[ "$rc" -eq 0 ] || fail "status $rc installing through sudo"
grep -q "apt-get uid=0 sudo=yes .*update" "$work/apt.log" || fail "no apt-get update through sudo"
grep -q "apt-get uid=0 sudo=yes .*install -y --no-install-recommends xvfb" "$work/apt.log" ||
  fail "xvfb not installed through sudo"
rm "$work/bin/sudo"

# 4. Root, a package missing, no sudo: installed directly.
run_deps 0 "xvfb"
[ "$rc" -eq 0 ] || fail "status $rc installing as root"
grep -q "apt-get uid=0 sudo=no .*install -y --no-install-recommends xvfb" "$work/apt.log" ||
  fail "xvfb not installed as root"

echo "PASS"
