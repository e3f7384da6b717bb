#!/bin/sh
# Installs the Debian packages the build needs when run as root; otherwise
# names exactly what is missing and how to install it.
# Usage: scripts/deps.sh [extra-package ...]
set -eu

packages="g++ cmake ninja-build pkg-config libbullet-dev libsqlite3-dev nlohmann-json3-dev
libcurl4-openssl-dev libtinygltf-dev libstb-dev librecast-dev libgtest-dev libgmock-dev
libbenchmark-dev libcpp-httplib-dev libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri
libegl-mesa0 libimgui-dev fonts-dejavu-core libexpat1-dev $*"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing Debian packages:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "Missing Debian packages:$missing" >&2
    echo "Install them with:  sudo apt-get install -y --no-install-recommends$missing" >&2
    exit 1
fi
