#!/usr/bin/env bash
# Decode cost of the media engine against the ffmpeg command line on a camera-like file.
# Runs what was built (it builds and installs nothing): the ffmpeg program (the bench only; the
# suite needs the libraries) makes the file once in the build folder: 1080p30 H.264 High,
# 4 Mbit/s, a key frame every 30 frames, 20 s of moving test pattern.
#   bench/run-decode-bench.sh [build folder] [streams]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
streams="${2:-32}"
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "the ffmpeg program is not installed (apt-get install ffmpeg): no run" >&2
  exit 2
fi
if [ ! -x "$build/bench/bench_decode" ]; then
  echo "$build/bench/bench_decode is not built (cmake --build $build --target bench_decode): no run" >&2
  exit 2
fi
file="$build/bench/camera1080p30.mp4"
if [ ! -s "$file" ]; then
  mkdir -p "$build/bench"
  ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=size=1920x1080:rate=30" -t 20 \
    -c:v libx264 -profile:v high -pix_fmt yuv420p -preset veryfast \
    -b:v 4M -maxrate 4M -bufsize 8M -g 30 -keyint_min 30 -sc_threshold 0 \
    -movflags +faststart "$file.tmp.mp4"
  mv "$file.tmp.mp4" "$file"
fi
QT_QPA_PLATFORM=offscreen "$build/bench/bench_decode" "$file" "$streams"
