#!/usr/bin/env bash
# Installs the Debian packages that building and testing Merovin needs, only
# when one is missing; further packages may be named as arguments. Run as root
# (or with sudo available).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev  # the timeline window saves its picture as SVG too
  clang libclang-rt-dev
  libssl-dev ffmpeg  # SHA-256 of the footage export; the export tests decode real footage
  libavformat-dev libavcodec-dev libavutil-dev  # the export's MKV and MP4 files (--container)
  libtsk-dev libewf-dev  # disk images: The Sleuth Kit (volumes, filesystems) and libewf (E01)
  # the image tests make their images with these, never by mounting
  e2fsprogs dosfstools mtools fdisk ntfs-3g wimtools ewf-tools
  pybind11-dev python3-dev python3-pytest python3-pandas  # the Python module and its tests (to_pandas)
  python3-matplotlib mypy  # the module's example (timeline_plot.py) and its stubs' check
  chromium  # a headless browser to look at the HTML report as a reader (and a printer) sees it
  poppler-utils  # pdftotext reads the report's PDF in its test
)
packages+=("$@")
if [[ "${MEROVIN_WITH_X:-0}" == 1 ]]; then
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
