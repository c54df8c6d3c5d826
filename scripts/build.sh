#!/usr/bin/env bash
# Configures and builds into ./build (the program folder is build/programa): everything,
# or only the targets named (scripts/run.sh builds the program alone: vortiplex).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
