#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages when missing.
# Safe to run any number of times; does nothing when all packages are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev libxcb1-dev qtdeclarative5-dev qtdeclarative5-dev-tools libqt5svg5-dev qtquickcontrols2-5-dev
  libqt-advanced-docking-system-dev
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtqml-models2
  qml-module-qtgraphicaleffects qml-module-qttest qml-module-qtquick-shapes
  libboost1.74-dev libboost-thread1.74-dev
  librapidxml-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 clang libclang-rt-14-dev lld clang-format
  xvfb xauth
  fonts-dejavu-core
  openssl fonts-roboto-unhinted
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The npm client fetches the charting library below; Debian's package only when none is present.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The CSV export test writes under a German C locale too (decimal comma); generate it once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  if command -v localedef >/dev/null 2>&1; then
    $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "warning: de_DE.UTF-8 could not be generated" >&2
  fi
fi

# The licence of the date library inside the Chart.js bundle comes from its own npm package, pinned
# in tools/momentjs.pin and cached beside Chart.js (the build reads its LICENSE from there).
moment_pin() { sed -n "s/^$1=//p" "$(dirname "${BASH_SOURCE[0]}")/momentjs.pin"; }
moment_version=$(moment_pin version)
moment_cache="${CORVANE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane}/moment-$moment_version"
moment_archive="$moment_cache/moment-$moment_version.tgz"
moment_integrity() { echo "sha512-$(openssl dgst -sha512 -binary "$1" | base64 -w0)"; }
if [ ! -f "$moment_archive" ] || [ "$(moment_integrity "$moment_archive")" != "$(moment_pin integrity)" ]; then
  echo "Fetching moment@$moment_version into $moment_cache"
  mkdir -p "$moment_cache"
  moment_download=$(mktemp -d)
  (cd "$moment_download" && npm pack --silent "moment@$moment_version" >/dev/null)
  if [ "$(moment_integrity "$moment_download/moment-$moment_version.tgz")" != "$(moment_pin integrity)" ]; then
    echo "error: moment@$moment_version did not arrive with the pinned integrity" >&2
    rm -rf "$moment_download"
    exit 1
  fi
  mv "$moment_download/moment-$moment_version.tgz" "$moment_archive"
  rm -rf "$moment_download"
fi

# The charting library of the QML charts is an npm package, never kept in the repository. It is
# fetched once into a cache outside the source tree (the build reads it from there, see
# resources/CMakeLists.txt) and accepted only with the integrity pinned in tools/chartjs.pin.
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pin_value() { sed -n "s/^$1=//p" "$script_dir/chartjs.pin"; }
chartjs_name=$(pin_value name)
chartjs_version=$(pin_value version)
chartjs_integrity=$(pin_value integrity)
chartjs_cache="${CORVANE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane}/chartjs-$chartjs_version"
chartjs_archive="$chartjs_cache/$chartjs_name-$chartjs_version.tgz"

archive_integrity() { echo "sha512-$(openssl dgst -sha512 -binary "$1" | base64 -w0)"; }

if [ -f "$chartjs_archive" ] && [ "$(archive_integrity "$chartjs_archive")" = "$chartjs_integrity" ] &&
   [ -f "$chartjs_cache/package/dist/Chart.bundle.js" ]; then
  exit 0
fi

echo "Fetching $chartjs_name@$chartjs_version into $chartjs_cache"
mkdir -p "$chartjs_cache"
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
(cd "$download" && npm pack --silent "$chartjs_name@$chartjs_version" >/dev/null)
fetched="$download/$chartjs_name-$chartjs_version.tgz"
if [ ! -f "$fetched" ]; then
  echo "error: npm did not deliver $chartjs_name-$chartjs_version.tgz" >&2
  exit 1
fi
actual=$(archive_integrity "$fetched")
if [ "$actual" != "$chartjs_integrity" ]; then
  echo "error: $chartjs_name@$chartjs_version has integrity $actual, expected $chartjs_integrity" >&2
  exit 1
fi
rm -rf "$chartjs_cache/package"
mv "$fetched" "$chartjs_archive"
tar -xzf "$chartjs_archive" -C "$chartjs_cache"
