#!/usr/bin/env bash
# Installs the Debian packages that the named tasks need; does nothing when
# they are all present. As root it installs what is missing; as anyone else it
# prints the one sudo line that would, and stops.
#   scripts/install-packages.sh GROUP...
#     build     compile the plug-in, the app, the tools and the tests, and the
#               image codecs they carry from Debian's sources
#     demo      render and draw the demo and the sound pictures
#     art       render the hardware art (art/render/render.py)
#     test      run the tests: real hosts, sound servers, X11, sanitizers
#     package   make the release files
#     windows   the Windows cross build and its checks under Wine
set -euo pipefail

names="build demo art test package windows"
declare -A groups=(
    [build]="cmake g++ make pkg-config ccache
             juce-modules-source
             libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
             libxcursor-dev libxext-dev libasound2-dev libjpeg-dev libpng-dev
             libgtest-dev libbenchmark-dev libjack-jackd2-dev
             dpkg-dev nasm"
    [demo]="python3 python3-matplotlib lv2file alsa-utils"
    [art]="povray imagemagick libjpeg-turbo-progs python3"
    [test]="clang libclang-rt-14-dev
            xvfb xauth xdotool imagemagick
            valgrind python3
            lv2file lilv-utils serdi debootstrap
            jalv jackd2 pipewire-bin pipewire-jack
            ardour"
    [package]="dpkg-dev binutils lintian pandoc nsis"
    [windows]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm dpkg-dev
               wine wine64 imagemagick file zip unzip"
)

[ $# -gt 0 ] || { echo "usage: scripts/install-packages.sh GROUP... (of: $names)" >&2; exit 2; }
missing=()
declare -A seen=()
for group in "$@"; do
    [ -n "${groups[$group]:-}" ] || { echo "unknown package group: $group (one of: $names)" >&2; exit 2; }
    for p in ${groups[$group]}; do
        [ -z "${seen[$p]:-}" ] || continue
        seen[$p]=1
        # A removed package whose configuration files remain is still known to dpkg.
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
    done
done
[ ${#missing[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    {
        echo "Debian packages needed for $* are missing: ${missing[*]}"
        echo "Installing them needs root; run this, then run the script again:"
        echo "    sudo apt-get install ${missing[*]}"
    } >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
