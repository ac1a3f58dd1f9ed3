#!/usr/bin/env bash
# Builds libpng and libjpeg-turbo as static, position-independent libraries
# from Debian's source packages of this release, for the binaries to carry
# their own image codecs: the Linux build (scripts/build.sh) so that they run
# on systems whose codec packages have other names or versions, the Windows
# build (scripts/build-windows.sh) because Windows has none. Debian's own
# static archives cannot go into a shared object: they are not compiled
# position-independent.
#   scripts/build-codecs.sh PREFIX [TOOLCHAIN_FILE]
# installs PREFIX/include and PREFIX/lib/libpng16.a and libjpeg.a; without a
# toolchain file, for this machine with the flags of the Linux release build.
set -euo pipefail
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: scripts/build-codecs.sh PREFIX [TOOLCHAIN_FILE]" >&2; exit 2; }
prefix=$(realpath -m -- "$1")
toolchain=${2:+$(realpath -e -- "$2")}
scripts=$(dirname "$0")
work=$prefix-src
jobs=$(nproc)

rm -rf "$work" "$prefix"
bash "$scripts/debian-sources.sh" "$work" libpng1.6 libjpeg-turbo

configure=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
           -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
png_zlib=()
if [ -n "$toolchain" ]; then
    # The toolchain file searches the prefix for what is built into it; the
    # cross build links zlib statically too.
    configure+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLAREX_WINDOWS_DEPS="$prefix")
    png_zlib=(-DZLIB_USE_STATIC_LIBS=ON)
else
    # As the Linux release compiles its own code (CMakeLists.txt): line tables
    # for the -dbgsym package, fortified C library calls, and no folder's path.
    configure+=(-DCMAKE_C_FLAGS="-g1 -D_FORTIFY_SOURCE=2 -ffile-prefix-map=\"$work/=\"")
fi

cmake -S "$work"/libpng1.6-*/ -B "$work/png-build" "${configure[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
      -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF "${png_zlib[@]}" >/dev/null
cmake --build "$work/png-build" -j"$jobs" --target install >/dev/null

cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg-build" "${configure[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
      -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DCMAKE_INSTALL_DEFAULT_LIBDIR=lib >/dev/null
cmake --build "$work/jpeg-build" -j"$jobs" --target install >/dev/null
# The framework reads the library's internal header (it defines
# JPEG_INTERNALS), which is not installed.
cp "$work"/libjpeg-turbo-*/jpegint.h "$prefix/include/"
# The assembler names each SIMD object's source by its full path, which the
# compiler's prefix map does not reach.
[ -n "$toolchain" ] || objcopy --wildcard --strip-symbol="$work/*" "$prefix/lib/libjpeg.a"

rm -rf "$work"
