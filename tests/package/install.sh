#!/usr/bin/env bash
# The release artifacts installed as a user installs them. scripts/package.sh
# packs the finished build, and the Windows build when there is one, run by an
# unprivileged user into a relative folder; the .deb is installed with
# apt-get, found where hosts look, rendered through and purged; the tarball is
# installed into a temporary home whose name has a space with its install.sh
# and removed with its uninstall.sh. Each render must equal the build tree's
# to the bit. The machine is left as it was, also when a check fails.
#   install.sh SOURCE_DIR BUILD_DIR BUILD_TYPE LV2_URI WINDOWS_BUILD_DIR
set -euo pipefail
export LC_ALL=C
src=$1 build=$2 build_type=$3 uri=$4 windows=$5

[ "$build_type" = Release ] || { echo "SKIPPED: releases are made from a Release build"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: installs a system package, which needs root"; exit 77; }
if dpkg-query -W -f='${Status}' quillarex 2>/dev/null | grep -c ' installed$' >/dev/null; then
    echo "SKIPPED: quillarex is installed on this machine and the test would remove it"
    exit 77
fi
for program in lv2ls lv2info lv2file apt-get; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done

source "$src/tests/support/ordinary-user.sh"
source "$src/tests/package/renders.sh"

work=$(mktemp -d)
# apt reads the local .deb as its own unprivileged user.
chmod 755 "$work"
purge() {
    if dpkg-query -W -f='${Status}' quillarex 2>/dev/null | grep -c ' installed$\| config-files$' >/dev/null; then
        apt-get purge -y -qq quillarex >/dev/null 2>&1 || dpkg --purge quillarex >/dev/null
    fi
}
trap 'purge; rm -rf "$work"' EXIT

# After a pipe, grep -c, not -q: -q stops reading, and under pipefail the
# writer's broken pipe would fail the check.
fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }

# Packed as a user packs: not root, with a login's PATH, into an output folder
# named relative to where the script is started, whose name has a space and
# which already holds a file of the user's.
packer=$work/packer
dist="$packer/releases/release files"
mkdir -p "$dist"
echo "the user's own" >"$dist/notes.txt"
windows_args=()
[ -d "$windows/Quillarex_artefacts/Release/VST3/Quillarex.vst3" ] && windows_args=("$windows")
ordinary_user_owns "$packer"
start=$(date +%s)
(cd "$packer/releases" && as_ordinary_user "$packer" bash "$src/scripts/package.sh" "$build" "release files" \
    "${windows_args[@]}") >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; echo "FAILED: scripts/package.sh, run by $ordinary_account"; exit 1; }
sed -n '/^Sizes/,/^  usr\/bin/p; /^Depends:/p; /^lintian:/p; /^Newest glibc/p' "$work/package.log"
echo "scripts/package.sh took $(( $(date +%s) - start )) s, run by $ordinary_account${windows_args:+, with $windows}"

version=$(cat "$build/quillarex-version.txt")
deb=$dist/quillarex_${version}_amd64.deb
tarball=$dist/quillarex-$version-linux-x86_64.tar.gz
vocal=$src/demo/vocal.wav
vst3=$build/Quillarex_artefacts/Release/VST3/Quillarex.vst3
lv2=$build/Quillarex_artefacts/Release/LV2/Quillarex.lv2
host=$build/tools/host/quillarex-host

# --- The artifacts ----------------------------------------------------------

expected="quillarex-$version-linux-x86_64.tar.gz${windows_args:+ quillarex-$version-windows-x86_64-setup.exe quillarex-$version-windows-x86_64.zip}"
expected="$expected quillarex-dbgsym_${version}_amd64.deb quillarex_${version}_amd64.deb"
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort | paste -sd' ')
[ "$listed" = "$expected" ] && ok "SHA256SUMS covers $listed" || bad "SHA256SUMS lists: $listed"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && ok "sums match" || bad "sums differ"
[ "$(cat "$dist/notes.txt" 2>/dev/null)" = "the user's own" ] && ok "the user's file in the output folder kept" ||
    bad "the user's file in the output folder is gone"

# Every stripped binary's symbols are in the -dbgsym package under its build ID.
dpkg-deb -x "$deb" "$work/deb-tree"
dpkg-deb -c "$dist/quillarex-dbgsym_${version}_amd64.deb" >"$work/dbgsym.list"
binaries=(usr/lib/vst3/Quillarex.vst3/Contents/x86_64-linux/Quillarex.so
          usr/lib/lv2/Quillarex.lv2/libQuillarex.so
          usr/bin/quillarex-host
          usr/bin/quillarex)
for binary in "${binaries[@]}"; do
    f=$work/deb-tree/$binary
    id=$(readelf -n "$f" | awk '/Build ID:/ { print $3 }')
    if readelf -S "$f" | grep -c ' \.symtab ' >/dev/null; then bad "$binary is not stripped"
    elif ! grep -q "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug$" "$work/dbgsym.list"; then bad "no symbols for $binary"
    else ok "$binary stripped, symbols in quillarex-dbgsym"
    fi
    # Line tables, so that a crash report's addresses become files and lines.
    debug=$(mktemp -d -p "$work")
    dpkg-deb --fsys-tarfile "$dist/quillarex-dbgsym_${version}_amd64.deb" |
        tar -x -C "$debug" "./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
    readelf -S "$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" | grep -c ' \.debug_line ' >/dev/null &&
        ok "$binary has line tables in quillarex-dbgsym" || bad "$binary has no line tables"
done

# --- The .deb, installed as a user installs it --------------------------------

install_folders=(/usr/bin /usr/lib/vst3 /usr/lib/lv2 /usr/share/doc /usr/share/man /usr/share/lintian
                 /usr/share/applications /usr/share/icons/hicolor/256x256/apps)
listing() { find "${install_folders[@]}" 2>/dev/null | sort || true; }
listing >"$work/folders-before"
dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort >"$work/packages-before"

apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; bad "apt-get install"; exit 1; }
ok "apt-get install $(basename "$deb")"

# Only this package: every library it needs was already here (the -dev
# packages pull them in), and nothing else was installed beside it.
dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort | grep -v '^quillarex ' >"$work/packages-with"
diff -u "$work/packages-before" "$work/packages-with" >/dev/null && ok "apt installed quillarex alone" ||
    bad "apt installed more: $(diff "$work/packages-before" "$work/packages-with" | grep '^>' | paste -sd' ')"

# Exactly the files meant, nothing more or less.
dpkg -L quillarex | while read -r p; do [ -d "$p" ] && [ ! -L "$p" ] || echo "$p"; done | sort >"$work/files"
sort "$src/tests/package/deb-files.txt" >"$work/files-expected"
diff -u "$work/files-expected" "$work/files" && ok "dpkg -L lists the $(wc -l <"$work/files") files meant" ||
    bad "dpkg -L differs from tests/package/deb-files.txt"

# One version: package metadata, the tool, the plug-in and its LV2 description.
[ "$(dpkg-query -W -f='${Version}' quillarex)" = "$version" ] && ok "package version $version" || bad "package version"
[ "$(quillarex-host --version | head -1)" = "quillarex-host $version" ] && ok "quillarex-host --version" ||
    bad "quillarex-host --version says $(quillarex-host --version | head -1)"
quillarex-host info /usr/lib/vst3/Quillarex.vst3 | grep -xc "version: *$version" >/dev/null && ok "plug-in version" ||
    bad "plug-in version: $(quillarex-host info /usr/lib/vst3/Quillarex.vst3 | grep '^version:')"
grep -q "doap:revision \"$version\"" /usr/lib/lv2/Quillarex.lv2/dsp.ttl && ok "LV2 doap:revision" || bad "LV2 revision"
quillarex-host --help | grep -c "render BUNDLE IN.wav OUT.wav" >/dev/null && ok "--help" || bad "--help"
# The app in the desktop menus: the entry starts the installed binary and
# names an installed icon.
entry=/usr/share/applications/quillarex.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry") icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$(command -v "$exec_line")" = /usr/bin/quillarex ] && [ -f "/usr/share/icons/hicolor/256x256/apps/$icon.png" ] &&
    ok "menu entry: Exec=$exec_line, Icon=$icon" || bad "menu entry: Exec=$exec_line, Icon=$icon"

# lv2_finds HOME FOLDER: with no LV2_PATH, LV2 hosts find the plug-in in FOLDER.
lv2_finds() {
    # lilv names the library by its URI, where a space is %20.
    local library
    library=file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$2")
    library=$library/Quillarex.lv2/libQuillarex.so
    if env -u LV2_PATH HOME="$1" lv2ls | grep -xc "$uri" >/dev/null &&
       env -u LV2_PATH HOME="$1" lv2info "$uri" | grep -c "Binary: *$library$" >/dev/null; then
        ok "lv2ls finds $uri in $2"
    else
        bad "lv2ls does not find $uri in $2"
    fi
}

# Found where hosts look: a home without ~/.lv2.
mkdir -p "$work/empty-home"
lv2_finds "$work/empty-home" /usr/lib/lv2

# The references: the build tree's bundles, through the build tree's host and
# through lv2file with only the built LV2 bundle on its path.
"$host" render "$vst3" "$vocal" "$work/build-vst3.wav" "${vst3_render_options[@]}" >/dev/null
# lv2render OUT [ENV ARGUMENTS]: the same program through lv2file.
lv2render() {
    local out=$1; shift
    env "$@" lv2file -i "$vocal" -o "$out" "${lv2file_options[@]}" "$uri" >/dev/null
}
lv2render "$work/build-lv2.wav" LV2_PATH="$(dirname "$lv2")"

quillarex-host render /usr/lib/vst3/Quillarex.vst3 "$vocal" "$work/deb-vst3.wav" "${vst3_render_options[@]}" >/dev/null
cmp -s "$work/build-vst3.wav" "$work/deb-vst3.wav" && ok "installed VST3 renders as the build tree's" ||
    bad "installed VST3 render differs"
lv2render "$work/deb-lv2.wav" -u LV2_PATH HOME="$work/empty-home"
cmp -s "$work/build-lv2.wav" "$work/deb-lv2.wav" && ok "installed LV2 renders as the build tree's" ||
    bad "installed LV2 render differs"

# Library needs: every library a binary names, as ldd resolves it, belongs to
# a package in Depends; so does every library the plug-in opens itself while
# its editor is open (the framework's X11 libraries), seen by the loader.
depends=$(dpkg-query -W -f='${Depends}' quillarex)
echo "Depends: $depends"
# The packages Depends names, alternatives too, one a line.
depends_packages() { tr -d ' ' <<<"$depends" | tr ',|' '\n\n' | sed 's/(.*//'; }
in_depends() { depends_packages | grep -xFc "$1" >/dev/null; }
# The binaries carry their own image codecs: no codec package may be needed,
# and none of their symbols may be exported, where a host's own libpng or
# libjpeg, or FreeType's libpng, would bind to them.
codecs=$(depends_packages | grep '^libjpeg\|^libpng\|^libturbojpeg' || true)
[ -z "$codecs" ] && ok "Depends names no codec package" || bad "Depends names $(paste -sd' ' <<<"$codecs")"
for binary in "${binaries[@]}"; do
    nm -D --defined-only "$work/deb-tree/$binary" |
        awk -v b="$binary" '$3 ~ /^(png|jpeg)_/ && !n++ { first = $3 } END { if (n) print b " exports " n ", " first " first" }'
done >"$work/exported"
[ ! -s "$work/exported" ] && ok "no binary exports a png_ or jpeg_ symbol" || bad "$(paste -sd' ' "$work/exported")"
owner() {
    local p
    for p in "$1" "$(readlink -f "$1")" "${1#/usr}" "/usr$1"; do
        dpkg -S "$p" 2>/dev/null | cut -d: -f1 && return
    done
    echo "unowned:$1"
}
for binary in "${binaries[@]}"; do
    objdump -p "/$binary" | awk '/NEEDED/ { print $2 }' | while read -r soname; do
        # The loader itself is listed by its path, the others as "name => path".
        path=$(ldd "/$binary" | awk -v n="$soname" '$1 == n { print $3 } $1 ~ "/" n "$" { print $1 }')
        [ -n "$path" ] || { echo "$binary: $soname is not found"; continue; }
        package=$(owner "$path")
        in_depends "$package" || echo "$binary: $soname ($package) is not in Depends"
    done
done >"$work/ldd-missing"
[ ! -s "$work/ldd-missing" ] && ok "every linked library is in Depends" || bad "$(cat "$work/ldd-missing")"

# Run by its path, which is the name the loader logs for it.
mkdir -p "$work/loader"
env -u DISPLAY HOME="$work/empty-home" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader/log" \
    /usr/bin/quillarex-host snapshot /usr/lib/vst3/Quillarex.vst3 "$work/editor.png" >/dev/null 2>&1 || bad "editor snapshot"
sed -n 's/.*file=\([^ ]*\) .*\(needed\|dynamically loaded\) by \(\/usr\/bin\/quillarex-host\|\/usr\/lib\/vst3\/[^ ]*\) .*/\1/p' \
    "$work"/loader/log.* | grep -v '^/' | sort -u >"$work/loaded"
grep -q '^libX11.so.6$' "$work/loaded" && grep -q '^libXrandr.so.2$' "$work/loaded" ||
    bad "the loader log shows no X11 libraries: $(paste -sd' ' "$work/loaded")"
while read -r soname; do
    path=$(ldconfig -p | awk -v n="$soname" '$1 == n && /x86-64/ && !found++ { print $NF }')
    package=$(owner "$path")
    in_depends "$package" || echo "$soname ($package), opened at run time, is not in Depends"
done <"$work/loaded" >"$work/loaded-missing"
[ ! -s "$work/loaded-missing" ] && ok "the $(wc -l <"$work/loaded") libraries opened with the editor are in Depends" ||
    bad "$(cat "$work/loaded-missing")"

# The oldest system that can run the binaries, as the README states it.
glibc=$(for binary in "${binaries[@]}"; do objdump -T "/$binary"; done | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -1)
echo "Newest glibc symbol version used: $glibc"
grep -q "glibc ${glibc#GLIBC_} or newer" "$src/README.md" && ok "README states glibc ${glibc#GLIBC_}" ||
    bad "README does not state \"glibc ${glibc#GLIBC_} or newer\""

# Purged, nothing of it remains and nothing else changed.
apt-get purge -y -qq quillarex >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; bad "apt-get purge"; }
while read -r p; do [ ! -e "$p" ] && [ ! -L "$p" ] || echo "$p"; done <"$work/files" >"$work/left"
[ ! -s "$work/left" ] && ok "purge removed every file" || bad "left after purge: $(paste -sd' ' "$work/left")"
listing >"$work/folders-after"
diff -u "$work/folders-before" "$work/folders-after" && ok "install folders as before" || bad "install folders changed"
dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort >"$work/packages-after"
diff -u "$work/packages-before" "$work/packages-after" && ok "installed packages as before" || bad "packages changed"

# --- The tarball, installed per user -----------------------------------------

tar -C "$work" -xzf "$tarball"
unpacked=$work/quillarex-$version-linux-x86_64
for f in Quillarex.vst3 Quillarex.lv2 quillarex quillarex.desktop quillarex.png README.md guide.html LICENSE.txt GPL-3.txt \
         COPYRIGHT.txt Figtree-OFL.txt install.sh install-app.sh uninstall.sh; do
    [ -e "$unpacked/$f" ] || bad "the tarball has no $f"
done

# A home that already holds other plug-ins and apps, which must survive both
# scripts, and whose name the menu entry must quote.
user="$work/mix desk"
icons=$user/.local/share/icons/hicolor/256x256/apps
mkdir -p "$user/.vst3/Other.vst3/Contents" "$user/.lv2/other.lv2" "$user/.local/bin" \
         "$user/.local/share/applications" "$icons"
echo other >"$user/.vst3/Other.vst3/Contents/file"
echo "# another plug-in" >"$user/.lv2/other.lv2/manifest.ttl"
echo other >"$user/.local/bin/other"
echo "[Desktop Entry]" >"$user/.local/share/applications/other.desktop"
echo other >"$icons/other.png"
(cd "$user" && find . | sort) >"$work/home-before"

HOME=$user bash "$unpacked/install.sh" >/dev/null && HOME=$user bash "$unpacked/install.sh" >/dev/null &&
    ok "install.sh, twice" || bad "install.sh"
lv2_finds "$user" "$user/.lv2"
"$host" render "$user/.vst3/Quillarex.vst3" "$vocal" "$work/home-vst3.wav" "${vst3_render_options[@]}" >/dev/null
cmp -s "$work/build-vst3.wav" "$work/home-vst3.wav" && ok "~/.vst3 bundle renders as the build tree's" ||
    bad "~/.vst3 render differs"
lv2render "$work/home-lv2.wav" -u LV2_PATH HOME="$user"
cmp -s "$work/build-lv2.wav" "$work/home-lv2.wav" && ok "~/.lv2 bundle renders as the build tree's" ||
    bad "~/.lv2 render differs"
# The app in the user's menus: the entry starts the installed binary by its
# path, read back as a desktop reads it, and names the installed icon.
entry=$user/.local/share/applications/quillarex.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null) icon=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null)
runs=$(python3 "$src/tests/support/desktop-exec.py" "$entry" 2>&1 || true)
[ "$runs" = "$user/.local/bin/quillarex" ] && [ -x "$runs" ] && cmp -s "$runs" "$unpacked/quillarex" &&
    [ -f "$icons/$icon.png" ] && ok "the app in ~/.local: Exec=$exec_line, Icon=$icon" ||
    bad "the app in ~/.local: Exec=$exec_line runs \"$runs\", Icon=$icon"

HOME=$user bash "$unpacked/uninstall.sh" >/dev/null && ok "uninstall.sh" || bad "uninstall.sh"
(cd "$user" && find . | sort) >"$work/home-after"
diff -u "$work/home-before" "$work/home-after" && ok "home as before: other plug-ins kept" || bad "home changed"

[ $fail -eq 0 ] && echo "package install tests passed" || echo "package install tests FAILED"
exit $fail
