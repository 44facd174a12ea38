#!/usr/bin/env bash
# Installs what is missing, builds Tarumo in the release build folder and makes its Debian package
# there: build/release/tarumo_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUMO_TESTS=OFF
cmake --build build/release -j"$(nproc)" --target tarumo tarumo_icons
cd build/release
cpack -G DEB
