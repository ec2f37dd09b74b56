#!/usr/bin/env bash
# Decode throughput of the media engine against the ffmpeg command line on the same file.
# Installs the ffmpeg program when it is missing (the bench only; the suite needs the libraries).
#   bench/run-decode-bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if ! command -v ffmpeg >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends ffmpeg || true
fi
cmake --build "$build" --target bench_decode >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_decode"
