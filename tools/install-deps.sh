#!/bin/sh
# install-deps.sh: installs the Debian 12 packages the builds and tests need (only the missing ones);
# clang and its runtime libraries build the fuzz targets of the portable build.
set -eu
PKGS="cmake ninja-build python3 g++ googletest zlib1g-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm
      wine wine64 fonts-wine xvfb xauth clang libclang-rt-dev"
missing=""
for p in $PKGS; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
# The reference-data builder fetches a few npm packages; any npm will do (the image may have its own).
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    echo "installing:$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi
