#!/bin/sh
# Installs what is missing, builds the release build and starts the program.
set -eu
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/bin/kavro "$@"
