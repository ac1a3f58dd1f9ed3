#!/usr/bin/env bash
# The release on a second system: a clean Debian 13 (trixie), made with
# debootstrap in the test's own folder from the mirror the machine's apt
# sources name. The .deb is installed there with apt, every library each
# shipped binary links must resolve, and the VST3 (through the installed
# quillarex-host), the LV2 (through trixie's lv2file) and the editor's picture
# (its art decoded by the codecs the binaries carry) must equal the build
# tree's, the picture to within one step in a few pixels; then the tarball is installed per user and rendered
# through too. Nothing outside the test's folder is changed: each command in
# the root runs in a mount namespace of its own, which takes its mounts along
# when it ends.
#   trixie.sh SOURCE_DIR BUILD_DIR BUILD_TYPE LV2_URI
set -euo pipefail
export LC_ALL=C
src=$1 build=$2 build_type=$3 uri=$4
suite=trixie

[ "$build_type" = Release ] || { echo "SKIPPED: releases are made from a Release build"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: debootstrap and chroot need root"; exit 77; }
for program in debootstrap unshare chroot lv2file; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is missing (scripts/install-packages.sh)"; exit 1; }
done
source "$src/tests/package/renders.sh"

work=$(mktemp -d)
chmod 755 "$work"
# Never across into a mount, should one outlive its namespace.
trap 'rm -rf --one-file-system "$work"' EXIT
fail=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; fail=1; }
started=$(date +%s)
took() { echo "$1 took $(( $(date +%s) - started )) s"; started=$(date +%s); }

bash "$src/scripts/package.sh" "$build" "$work/dist" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; echo "FAILED: scripts/package.sh"; exit 1; }
version=$(cat "$build/quillarex-version.txt")
took "scripts/package.sh"

# trixie's packages come from the mirror that serves this machine's release,
# through the proxy apt uses, if any.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(apt-get indextargets --format '$(BASE_URI) $(RELEASE)' |
         awk -v r="$codename" '$2 == r { sub("dists/" r "/$", "", $1); print $1; exit }')
[ -n "$mirror" ] || { echo "FAILED: no apt source of $codename to take $suite's packages from"; exit 1; }
eval "$(apt-config shell http_proxy Acquire::http::Proxy)"
proxy=()
[ -z "${http_proxy:-}" ] || proxy=("http_proxy=$http_proxy")

root=$work/$suite
env "${proxy[@]}" unshare --mount debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; echo "FAILED: debootstrap could not make $suite from $mirror"; exit 1; }
grep -qx "VERSION_CODENAME=$suite" "$root/etc/os-release" && ok "a clean $suite root: $(grep PRETTY_NAME "$root/etc/os-release")" ||
    bad "the root is not $suite"
took "debootstrap --variant=minbase $suite"

# in_root COMMAND...: runs COMMAND in the root, with its own /proc, in a
# clean environment.
in_root() {
    unshare --fork --pid --mount --mount-proc="$root/proc" chroot "$root" \
        env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C DEBIAN_FRONTEND=noninteractive "${proxy[@]}" "$@"
}
apt_install() { in_root apt-get install -y -qq --no-install-recommends "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; false; }; }

# The .deb alone first: what apt brings for its Depends is all there is.
cp "$work/dist/quillarex_${version}_amd64.deb" "$work/dist/quillarex-$version-linux-x86_64.tar.gz" "$src/demo/vocal.wav" "$root/tmp/"
in_root apt-get update -qq >/dev/null || { echo "FAILED: apt-get update in the $suite root"; exit 1; }
apt_install "/tmp/quillarex_${version}_amd64.deb" && ok "apt-get install quillarex_${version}_amd64.deb on $suite" ||
    { echo "FAILED: apt-get install on $suite"; exit 1; }
binaries=(/usr/lib/vst3/Quillarex.vst3/Contents/x86_64-linux/Quillarex.so /usr/lib/lv2/Quillarex.lv2/libQuillarex.so
          /usr/bin/quillarex-host /usr/bin/quillarex)
for binary in "${binaries[@]}"; do
    in_root ldd "$binary" | grep 'not found' || true
done >"$work/unresolved"
[ ! -s "$work/unresolved" ] && ok "every library the binaries link resolves" || bad "$(cat "$work/unresolved")"
took "installing the .deb"

# The tools that render and draw, from trixie.
apt_install lv2file xvfb || { echo "FAILED: apt-get install lv2file xvfb on $suite"; exit 1; }
took "installing lv2file and xvfb"

# The references, from the build tree.
host=$build/tools/host/quillarex-host vst3=$build/Quillarex_artefacts/Release/VST3/Quillarex.vst3
{ "$host" render "$vst3" "$src/demo/vocal.wav" "$work/build-vst3.wav" "${vst3_render_options[@]}" &&
  LV2_PATH=$build/Quillarex_artefacts/Release/LV2 lv2file -i "$src/demo/vocal.wav" -o "$work/build-lv2.wav" \
      "${lv2file_options[@]}" "$uri" &&
  env -u DISPLAY "$host" snapshot "$vst3" "$work/build-editor.png"; } >/dev/null || { echo "FAILED: the build tree's renders"; exit 1; }

# same WHAT REFERENCE IN_ROOT_FILE COMMAND...: COMMAND, run in the root,
# writes IN_ROOT_FILE equal to REFERENCE.
same() {
    local what=$1 reference=$2 file=$3; shift 3
    if ! in_root "$@" >"$work/said" 2>&1; then bad "$what: $(tail -3 "$work/said")"
    elif cmp -s "$root$file" "$reference"; then ok "$what as the build tree's"
    else bad "$what differently from the build tree's"
    fi
}
same "installed VST3 renders" "$work/build-vst3.wav" /tmp/deb-vst3.wav \
    quillarex-host render /usr/lib/vst3/Quillarex.vst3 /tmp/vocal.wav /tmp/deb-vst3.wav "${vst3_render_options[@]}"
same "installed LV2 renders through $suite's lv2file" "$work/build-lv2.wav" /tmp/deb-lv2.wav \
    lv2file -i /tmp/vocal.wav -o /tmp/deb-lv2.wav "${lv2file_options[@]}" "$uri"
# The picture may differ by one step of 255 in a few pixels: trixie's glibc
# rounds some of the float maths that drawing uses differently (the binaries,
# codecs and font rasteriser being the same). More than that is a fault.
if ! in_root quillarex-host snapshot /usr/lib/vst3/Quillarex.vst3 /tmp/deb-editor.png >"$work/said" 2>&1; then
    bad "installed editor draws: $(tail -3 "$work/said")"
else
    peak=$(compare -metric PAE "$work/build-editor.png" "$root/tmp/deb-editor.png" null: 2>&1 | cut -d' ' -f1) || true
    pixels=$(compare -metric AE "$work/build-editor.png" "$root/tmp/deb-editor.png" null: 2>&1) || true
    if [[ "$peak" =~ ^[0-9]+$ && "$pixels" =~ ^[0-9]+$ && $peak -le 257 && $pixels -le 1000 ]]; then
        ok "installed editor draws as the build tree's ($pixels pixels one step apart)"
    else
        bad "installed editor draws differently from the build tree's (peak ${peak:-?} of 65535, ${pixels:-?} pixels)"
    fi
fi

# The tarball, installed by a user; its LV2 is asked for by its folder alone,
# since the package's has the same URI.
home=/tmp/mix\ desk
mkdir -p "$root$home"
tar -C "$root/tmp" -xzf "$root/tmp/quillarex-$version-linux-x86_64.tar.gz"
in_root env HOME="$home" bash "/tmp/quillarex-$version-linux-x86_64/install.sh" >/dev/null && ok "the tarball's install.sh" ||
    bad "the tarball's install.sh"
same "~/.vst3 bundle renders" "$work/build-vst3.wav" /tmp/home-vst3.wav \
    quillarex-host render "$home/.vst3/Quillarex.vst3" /tmp/vocal.wav /tmp/home-vst3.wav "${vst3_render_options[@]}"
same "~/.lv2 bundle renders" "$work/build-lv2.wav" /tmp/home-lv2.wav \
    env LV2_PATH="$home/.lv2" lv2file -i /tmp/vocal.wav -o /tmp/home-lv2.wav "${lv2file_options[@]}" "$uri"
in_root ldd "$home/.local/bin/quillarex" | grep 'not found' >"$work/unresolved" || true
[ ! -s "$work/unresolved" ] && ok "the tarball's app links only what $suite has" || bad "$(cat "$work/unresolved")"
took "the renders"

[ $fail -eq 0 ] && echo "$suite tests passed" || echo "$suite tests FAILED"
exit $fail
