# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash

TAVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVO_BUILD_DIR="$TAVO_ROOT/build/release"

# Debian packages the build, the tests and the demo need.
TAVO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-mysql qt6-multimedia-dev
  mariadb-server mariadb-client
  libfprint-2-dev libglib2.0-dev libtiff-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick fonts-dejavu-core
)

log() { printf '==> %s\n' "$*"; }

install_dependencies() {
  local missing=()
  local pkg
  for pkg in "${TAVO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
    return 1
  fi
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # The packaged MariaDB service must not start on its own: we run a private instance.
  local policy=/usr/sbin/policy-rc.d created_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"; chmod +x "$policy"; created_policy=1
  fi
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  local rc=$?
  [ "$created_policy" -eq 1 ] && rm -f "$policy"
  return $rc
}

build_project() {
  log "building"
  cmake --preset release -S "$TAVO_ROOT" >/dev/null || return 1
  cmake --build "$TAVO_BUILD_DIR" -j"$(nproc)"
}
