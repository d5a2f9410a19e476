#!/bin/sh
# Installs what is missing, builds everything with the tests and runs them all.
set -eu
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_TESTS=ON -DKAVRO_BUILD_BENCH=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
