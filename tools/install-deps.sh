#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages when missing.
# Safe to run any number of times; does nothing when all packages are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtdeclarative5-dev libqt5svg5-dev qtquickcontrols2-5-dev
  libqt-advanced-docking-system-dev
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtqml-models2
  qml-module-qtgraphicaleffects qml-module-qttest
  libboost1.74-dev libboost-thread1.74-dev
  librapidxml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 clang libclang-rt-14-dev
  xvfb xauth
  fonts-dejavu-core
  openssl fonts-roboto-unhinted
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
