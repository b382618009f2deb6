#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with; does nothing when all are present.
set -euo pipefail
packages=(
  make cmake ninja-build g++ clang libclang-rt-14-dev pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libopenal-dev libvorbis-dev sox
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libtinygltf-dev
  xvfb xauth
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libicu-dev libcli11-dev
  libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libsigc++-2.0-dev
  fonts-dejavu-core fonts-dejavu-extra
)
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "make deps: this system has no apt-get; install these packages (or their equivalents) by hand:" >&2
  printf '  %s\n' "${packages[@]}" >&2
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "make deps: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "make deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
