#!/usr/bin/env bash
# Configures and builds everything (Ninja, ccache when present).
#   BUILD_DIR   the build folder (default build/)
#   BUILD_TYPE  the CMake build type (default RelWithDebInfo)
#   extra arguments go to the CMake configure step (e.g. -DSIGHT_SANITIZE=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
