#!/usr/bin/env bash
# Installs the Debian packages the suite builds, runs and tests with. Safe to run again.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config ccache
      libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
      qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqt5sql5-sqlite libqt5opengl5-dev
      qtmultimedia5-dev libqt5svg5-dev libqt5charts5-dev
      libssl-dev libzip-dev libxlsxwriter-dev libqrencode-dev libsqlite3-dev
      xvfb xauth xdotool imagemagick x11-apps fonts-dejavu-core ffmpeg)
# The player's icon font, packed into the resource pack.
pkgs+=(fonts-font-awesome)
# The device simulator's streams (RTSP server, x264) and the tests that decode them.
pkgs+=(libgstrtspserver-1.0-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
       gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav)
# Qt Multimedia's ALSA (and PulseAudio) sound plugins: without them Qt lists no sound device;
# the sound tests list ALSA devices of their own configuration through them.
pkgs+=(libqt5multimedia5-plugins)
# A test program that crashes prints every thread's stack through gdb.
pkgs+=(gdb)
# A desktop tray for the test of a panel that starts in it.
pkgs+=(trayer)
# The store on a PostgreSQL server: Qt's driver, and the server the store tests start.
pkgs+=(libqt5sql5-psql postgresql)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
