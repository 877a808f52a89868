#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Spinhall needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev
  portaudio19-dev libmpg123-dev libsamplerate0-dev libsoxr-dev librubberband-dev libasound2-dev ladspa-sdk swh-plugins cmt libtag1-dev
  libaubio-dev libebur128-dev libsqlite3-dev
  libsndfile1-dev libvorbis-dev libavformat-dev libavcodec-dev libavutil-dev
  libmp3lame-dev libflac-dev libogg-dev libshout-dev icecast2
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  lame xvfb xauth fonts-dejavu-core fonts-wqy-microhei dbus-daemon
  desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
