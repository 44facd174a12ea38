#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test; then builds the widget-free core alone, where QtWidgets cannot be found, and
# runs its headless tests there too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARUMO_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
(cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")

cmake -S . -B build/core -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARUMO_CORE_ONLY=ON
cmake --build build/core -j"$(nproc)"
cd build/core
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
