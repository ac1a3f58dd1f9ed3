#!/usr/bin/env bash
# Cross-compiles the plug-in for 64-bit Windows into build-windows/ with
# Debian's MinGW-w64 and the same Debian JUCE modules as the Linux build: the
# VST3 bundle, quillarex-host.exe and the tests that run under Wine.
#   scripts/build-windows.sh [TARGET...]   default: everything
# The codec libraries the framework and the editor link, GoogleTest and
# Google Benchmark are built first from Debian's sources into
# build-windows/deps, once.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
bash scripts/install-packages.sh build windows

build=$src/build-windows
deps=$build/deps
triple=x86_64-w64-mingw32
jobs=$(nproc)

# Debian's framework uses the system's zlib, libpng and libjpeg instead of its
# bundled copies. zlib is packaged for MinGW-w64; libpng and libjpeg-turbo are
# not, so they are built statically from Debian's source packages of this
# release (scripts/build-codecs.sh), as is Google Benchmark.
build_dependencies() {
    local work=$build/deps-src
    bash scripts/build-codecs.sh "$deps" cmake/mingw-w64-x86_64.cmake
    # The library's boolean is unsigned char on Windows, as the platform's
    # rpcndr.h declares it, but jconfig.h leaves its own out once that header
    # has been read, and the framework always reads it first and then includes
    # jpeglib.h inside a namespace of its own. Declare it there too.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* the same type as rpcndr.h declares, in every scope that includes this */|' \
        "$deps/include/jconfig.h"

    rm -rf "$work"
    bash scripts/debian-sources.sh "$work" benchmark
    local cmake_cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake"
                       -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DQUILLAREX_WINDOWS_DEPS="$deps")

    # Debian's source leaves the version to git, which the package lacks.
    cmake -S "$work"/benchmark-*/ -B "$work/benchmark-build" "${cmake_cross[@]}" -DGIT_VERSION=0.0.0 \
          -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF >/dev/null
    cmake --build "$work/benchmark-build" -j"$jobs" --target install >/dev/null

    cmake -S /usr/src/googletest -B "$work/gtest-build" "${cmake_cross[@]}" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$work/gtest-build" -j"$jobs" --target install >/dev/null

    rm -rf "$work"
    touch "$deps/.complete"
}

[ -f "$deps/.complete" ] || build_dependencies

juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -1)")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
      -DQUILLAREX_WINDOWS_DEPS="$deps" -DCMAKE_PREFIX_PATH="$deps" \
      -DJUCE_DIR="$juce_dir" -DZLIB_USE_STATIC_LIBS=ON >/dev/null
cmake --build "$build" -j"$jobs" "$@"
