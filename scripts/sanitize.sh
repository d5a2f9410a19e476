#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/sanitize, beside the plain builds, and runs every test there. A fault
# either one finds ends the test program that met it, so a test passes only
# when it met none. Arguments go to ctest (-R cases_ runs some entries only).
set -eu
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRO_BUILD_TESTS=ON -DKAVRO_BUILD_BENCH=ON \
  -DKAVRO_SANITIZE=ON
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)" "$@"
