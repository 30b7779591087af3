#!/usr/bin/env bash
# Builds the application and starts it. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

exec build/release/src/main/Corvane "$@"
