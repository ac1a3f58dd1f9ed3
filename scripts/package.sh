#!/usr/bin/env bash
# Makes the release artifacts in dist/: the Debian package and its debug
# symbols, the per-user tarball, the Windows zip and installer once a Windows
# build exists, and SHA256SUMS. docs/packaging.md describes them.
#   scripts/package.sh                    builds build/ (Release) and
#                                         build-windows/, writes dist/
#   scripts/package.sh BUILD_DIR OUT_DIR [WINDOWS_BUILD_DIR]
#                                         packages finished builds (the tests)
# Of what is in OUT_DIR, only earlier files of the same names are replaced.
set -euo pipefail

# Relative folders are taken from where the script was started, so they are
# resolved before it changes directory.
windows=
if [ $# -eq 2 ] || [ $# -eq 3 ]; then
    build=$(realpath -e -- "$1") out=$(realpath -m -- "$2")
    [ $# -eq 2 ] || windows=$(realpath -e -- "$3")
elif [ $# -ne 0 ]; then
    echo "usage: scripts/package.sh [BUILD_DIR OUT_DIR [WINDOWS_BUILD_DIR]]" >&2
    exit 2
fi
cd "$(dirname "$0")/.."
src=$PWD
if [ $# -eq 0 ]; then
    bash scripts/install-packages.sh build package windows
    bash scripts/build.sh --target Quillarex_VST3 Quillarex_LV2 Quillarex_Standalone quillarex-host
    bash scripts/build-windows.sh --target Quillarex_VST3 Quillarex_Standalone
    build=$src/build out=$src/dist windows=$src/build-windows
else
    bash scripts/install-packages.sh package ${windows:+windows}
fi

version=$(cat "$build/quillarex-version.txt")
maintainer="Fennoquart <packages@fennoquart.com>"
vst3=$build/Quillarex_artefacts/Release/VST3/Quillarex.vst3
lv2=$build/Quillarex_artefacts/Release/LV2/Quillarex.lv2
host=$build/tools/host/quillarex-host
app=$build/Quillarex_artefacts/Release/Standalone/Quillarex
# Files carry the date of the commit, not of the packing.
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
mkdir -p "$out"
linux_name=quillarex-$version-linux-x86_64
windows_name=quillarex-$version-windows-x86_64
debs=("quillarex_${version}_amd64.deb" "quillarex-dbgsym_${version}_amd64.deb")
rm -f "${debs[@]/#/$out/}" "$out/$linux_name.tar.gz" "$out/$windows_name.zip" "$out/$windows_name-setup.exe" "$out/SHA256SUMS"

# --- The installed tree, stripped -------------------------------------------

# Laid out as Debian's tools expect: debian/control beside debian/<package>.
root=$work/debian/quillarex
mkdir -p "$root/DEBIAN" "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" \
         "$root/usr/share/doc/quillarex" "$root/usr/share/man/man1" \
         "$root/usr/share/applications" "$root/usr/share/icons/hicolor/256x256/apps"
cp -R "$vst3" "$root/usr/lib/vst3/"
cp -R "$lv2" "$root/usr/lib/lv2/"
cp "$host" "$root/usr/bin/"
cp "$app" "$root/usr/bin/quillarex"
cp packaging/quillarex.desktop "$root/usr/share/applications/"
cp packaging/quillarex.png "$root/usr/share/icons/hicolor/256x256/apps/"
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/quillarex-host" "$root/usr/bin/quillarex"

binaries=(usr/lib/vst3/Quillarex.vst3/Contents/x86_64-linux/Quillarex.so
          usr/lib/lv2/Quillarex.lv2/libQuillarex.so
          usr/bin/quillarex-host
          usr/bin/quillarex)

# Debug symbols go to a -dbgsym package under their build IDs, where gdb
# finds them; the art is data in .rodata, which strip leaves alone.
dbg=$work/debian/quillarex-dbgsym
build_ids=()
echo "Sizes before and after stripping:"
for binary in "${binaries[@]}"; do
    file=$root/$binary
    id=$(readelf -n "$file" | awk '/Build ID:/ { print $3 }')
    [ -n "$id" ] || { echo "$binary has no build ID" >&2; exit 1; }
    build_ids+=("$id")
    debug=$dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    mkdir -p "$(dirname "$debug")"
    before=$(stat -c %s "$file")
    objcopy --only-keep-debug --compress-debug-sections "$file" "$debug"
    chmod 644 "$debug"
    case $binary in
        *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
        *)    strip --remove-section=.comment --remove-section=.note "$file" ;;
    esac
    objcopy --add-gnu-debuglink="$debug" "$file"
    awk -v b="$binary" -v x="$before" -v y="$(stat -c %s "$file")" -v z="$(stat -c %s "$debug")" \
        'BEGIN { printf "  %-55s %5.1f MiB -> %4.1f MiB (symbols %.1f MiB)\n", b, x / 1048576, y / 1048576, z / 1048576 }'
done

# --- Documentation ----------------------------------------------------------

doc=$root/usr/share/doc/quillarex
# Machine-readable: the font's licence text ends it as the body of its
# licence paragraph, indented, with blank lines as " .".
{ cat packaging/copyright; sed 's/[[:space:]]*$//; s/^$/./; s/^/ /' art/Figtree-OFL.txt; } >"$doc/copyright"
gzip -9n <README.md >"$doc/README.md.gz"
# The user's guide, one HTML page with its pictures inside, registered with
# doc-base so that documentation browsers list it.
(cd docs && pandoc guide.md --standalone --self-contained --metadata pagetitle="Quillarex: a user's guide" \
    -o "$doc/guide.html")
mkdir -p "$root/usr/share/doc-base"
cp packaging/quillarex-guide.doc-base "$root/usr/share/doc-base/quillarex-guide"
gzip -9n <docs/host.md >"$doc/host.md.gz"
date_rfc=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
printf 'quillarex (%s) stable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
    "$version" "$version" "$maintainer" "$date_rfc" | gzip -9n >"$doc/changelog.gz"
for page in quillarex-host quillarex; do
    sed "s/@VERSION@/$version/" "packaging/$page.1" | gzip -9n >"$root/usr/share/man/man1/$page.1.gz"
done
mkdir -p "$root/usr/share/lintian/overrides"
cp packaging/lintian/quillarex "$root/usr/share/lintian/overrides/"
find "$root/usr/share" -type d -exec chmod 755 {} +
find "$root/usr/share" -type f -exec chmod 644 {} +

# --- Depends ----------------------------------------------------------------

# dpkg-shlibdeps reads a package description; a minimal one will do.
printf 'Source: quillarex\n\nPackage: quillarex\nArchitecture: amd64\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${binaries[@]/#/-edebian/quillarex/}" | sed -n 's/^shlibs:Depends=//p')
# The framework opens the X11 libraries with dlopen when a window is made, so
# no binary names them; the editor needs them all.
for soname in libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrender.so.1 libXrandr.so.2; do
    # By its path: a user's PATH on Debian has no sbin folder.
    path=$(/sbin/ldconfig -p | awk -v n="$soname" '$1 == n && /x86-64/ && !found++ { print $NF }')
    [ -n "$path" ] || { echo "$soname is not installed (scripts/install-packages.sh)" >&2; exit 1; }
    package=$(dpkg -S "$(readlink -f "$path")" | cut -d: -f1)
    # grep -c, not -q, after a pipe: -q stops reading, and under pipefail the
    # writer's broken pipe would count as a failure.
    tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -xFc "$package" >/dev/null || depends="$depends, $package"
done

# --- quillarex_<version>_amd64.deb and its -dbgsym --------------------------

(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<EOF
Package: quillarex
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: libjack-jackd2-0 | libjack0
Section: sound
Priority: optional
Homepage: https://fennoquart.com/plugins/quillarex
Description: vocal channel strip audio plug-in (VST3 and LV2) and app
 Quillarex is a vocal channel strip for audio workstations: a preamp with
 three characters and tape saturation at 4x oversampling, a compressor with
 FET, opto and series modes, a stepped tone equaliser, a de-esser, an air
 band, trims, mix and bypass, behind a photographed hardware panel.
 .
 The VST3 bundle is installed into /usr/lib/vst3 and the LV2 bundle into
 /usr/lib/lv2, where Linux hosts look for plug-ins. The app quillarex runs
 the same strip on a live microphone through JACK (or PipeWire's JACK) or
 ALSA, without a workstation. The command-line host quillarex-host renders
 WAV files through the plug-in, for batch work.
EOF
# gzip, not xz: the art is JPEG and PNG, xz saved 6 % and took two minutes.
dpkg-deb --root-owner-group -Zgzip --build "$root" "$out/${debs[0]}" >/dev/null

mkdir -p "$dbg/usr/share/doc" "$dbg/DEBIAN"
ln -s quillarex "$dbg/usr/share/doc/quillarex-dbgsym"
find "$dbg" -type d -exec chmod 755 {} +
(cd "$dbg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$dbg/DEBIAN/md5sums"
cat >"$dbg/DEBIAN/control" <<EOF
Package: quillarex-dbgsym
Source: quillarex
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$dbg" | cut -f1)
Depends: quillarex (= $version)
Section: debug
Priority: optional
Homepage: https://fennoquart.com/plugins/quillarex
Description: debug symbols for quillarex
Build-Ids: ${build_ids[*]}
EOF
dpkg-deb --root-owner-group -Zgzip --build "$dbg" "$out/${debs[1]}" >/dev/null

# --- quillarex-<version>-linux-x86_64.tar.gz: a per-user install ------------

name=$linux_name
tree=$work/$name
mkdir -p "$tree"
cp -R "$root/usr/lib/vst3/Quillarex.vst3" "$root/usr/lib/lv2/Quillarex.lv2" "$tree/"
cp README.md "$tree/"
cp "$doc/guide.html" "$tree/"
cp LICENSE "$tree/LICENSE.txt"
cp /usr/share/common-licenses/GPL-3 "$tree/GPL-3.txt"
cp "$doc/copyright" "$tree/COPYRIGHT.txt"
cp art/Figtree-OFL.txt "$tree/"
cp "$root/usr/bin/quillarex" packaging/quillarex.desktop packaging/quillarex.png "$tree/"
cp packaging/linux/install.sh packaging/linux/install-app.sh packaging/linux/uninstall.sh "$tree/"
chmod 755 "$tree/quillarex" "$tree/install.sh" "$tree/install-app.sh" "$tree/uninstall.sh"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -cf - "$name" | gzip -9n >"$out/$name.tar.gz"

# --- Windows: the zip and the installer --------------------------------------

windows_files=()
if [ -n "$windows" ]; then
    name=$windows_name
    tree=$work/$name
    mkdir -p "$tree"
    cp -R "$windows/Quillarex_artefacts/Release/VST3/Quillarex.vst3" "$tree/"
    cp "$windows/Quillarex_artefacts/Release/Standalone/Quillarex.exe" "$tree/"
    # The static runtime leaves a large symbol table; Windows has no use for it.
    x86_64-w64-mingw32-strip --strip-unneeded "$tree/Quillarex.vst3/Contents/x86_64-win/Quillarex.vst3" \
        "$tree/Quillarex.exe"
    sed "s/@VERSION@/$version/" packaging/windows/README.txt >"$tree/README.txt"
    cp "$doc/guide.html" "$tree/"
    sed 's/$/\r/' LICENSE >"$tree/LICENSE.txt"
    sed 's/$/\r/' /usr/share/common-licenses/GPL-3 >"$tree/GPL-3.txt"
    sed 's/$/\r/' "$doc/copyright" >"$tree/COPYRIGHT.txt"
    sed 's/$/\r/' art/Figtree-OFL.txt >"$tree/Figtree-OFL.txt"
    find "$tree" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$work" && find "$name" | sort | TZ=UTC zip -X -q -9 "$out/$name.zip" -@)

    # The installer holds the same files (packaging/windows/quillarex.nsi).
    # Its icon is the app's PNG, without the dates ImageMagick would write
    # into the icon's PNG entry.
    convert packaging/quillarex.png -define icon:auto-resize=256,48,32,16 \
        -define png:exclude-chunks=date,time +set date:create +set date:modify "$work/quillarex.ico"
    makensis -V2 -WX -DVERSION="$version" -DPAYLOAD="$tree" -DICON="$work/quillarex.ico" \
        -DOUTFILE="$out/$name-setup.exe" packaging/windows/quillarex.nsi
    windows_files=("$name.zip" "$name-setup.exe")
else
    echo "$windows_name.zip and -setup.exe: skipped: no Windows build given (scripts/build-windows.sh makes one)"
fi

# --- Checks and sums ----------------------------------------------------------

echo "Depends: $depends"
echo "Recommends: libjack-jackd2-0 | libjack0 (the app opens libjack at run time)"
# Overrides shipped in the package explain each tag kept; docs/packaging.md
# says why.
lintian --fail-on error,warning,info --display-info "${debs[@]/#/$out/}"
echo "lintian: clean (errors, warnings and info)"
floor=$(for b in "${binaries[@]}"; do objdump -T "$root/$b"; done |
        grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -1)
echo "Newest glibc symbol version used: $floor"

(cd "$out" && sha256sum -- "${debs[@]}" "$linux_name.tar.gz" "${windows_files[@]}" >SHA256SUMS)
echo "Artifacts in $out:"
(cd "$out" && ls -l)
