#!/usr/bin/env bash
# Installs what is missing, builds Tarumo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARUMO_TESTS=OFF
cmake --build build/release -j"$(nproc)" --target tarumo
exec build/release/src/app/tarumo "$@"
