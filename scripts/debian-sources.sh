#!/usr/bin/env bash
# Fetches and unpacks the Debian source packages of this machine's release
# into FOLDER, from the machine's own apt sources turned into deb-src entries
# (scripts/deb-src-lists.sh), through a private apt configuration in
# FOLDER/apt that leaves the system's alone. Works as any user.
#   scripts/debian-sources.sh FOLDER SOURCE_PACKAGE...
# leaves FOLDER/<package>-<version>/ for each package.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/debian-sources.sh FOLDER SOURCE_PACKAGE..." >&2; exit 2; }
folder=$(realpath -m -- "$1")
shift
scripts=$(dirname "$0")

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "debian-sources.sh: /etc/os-release names no VERSION_CODENAME" >&2; exit 1; }
apt_dir=$folder/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
bash "$scripts/deb-src-lists.sh" "$apt_dir"
# As root apt would hand the downloads to its own user, who cannot write here.
apt=(apt-get -qq -o "Dir::Etc::SourceList=$apt_dir/sources.list"
     -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
     -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
if ! "${apt[@]}" update || ! (cd "$folder" && "${apt[@]}" source -t "$codename" "$@" >/dev/null); then
    echo "debian-sources.sh: could not fetch the Debian sources of $* ($codename)" \
         "through the machine's apt sources, turned into deb-src entries in $apt_dir" >&2
    exit 1
fi
