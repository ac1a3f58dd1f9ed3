#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need; does
# nothing when they are all present.
#   scripts/install-packages.sh [windows]   windows: also what the Windows
#                                            build and its Wine tests need
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libasound2-dev libjpeg-dev libpng-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick
    valgrind python3
    lv2file lilv-utils serdi
    jalv jackd2 libjack-jackd2-dev pipewire-bin pipewire-jack
    ardour
    dpkg-dev lintian
    python3-matplotlib
)
if [ "${1:-}" = windows ]; then
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm
               wine wine64 imagemagick file zip)
fi

missing=()
for p in "${packages[@]}"; do
    # A removed package whose configuration files remain is still known to dpkg.
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi
