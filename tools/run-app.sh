#!/usr/bin/env bash
# Builds the application and starts it. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

app=build/release/src/main/Corvane
if [ -x "$app" ]; then
    exec "$app" "$@"
fi
echo "The calculation backend, its tests, benchmarks and tools are built in build/release."
echo "The application window is not part of this build yet."
