#!/usr/bin/env bash
# Installs Quillarex for the current user: the VST3 bundle into ~/.vst3 and
# the LV2 bundle into ~/.lv2, where Linux hosts look, and the app as
# ~/.local/bin/quillarex with its menu entry. No root needed. An earlier
# Quillarex there is replaced.
#   install.sh                                  the files beside this script
#   install.sh VST3 LV2 APP ICON DESKTOP_ENTRY  the given files (the demo
#                                               installs the build's this way)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
    set -- "$here/Quillarex.vst3" "$here/Quillarex.lv2" "$here/quillarex" "$here/quillarex.png" "$here/quillarex.desktop"
elif [ $# -ne 5 ]; then
    echo "usage: install.sh [VST3 LV2 APP ICON DESKTOP_ENTRY]" >&2
    exit 2
fi

# install_bundle BUNDLE FOLDER
install_bundle() {
    local name folder=$2
    name=$(basename "$1")
    mkdir -p "$folder"
    # Copy beside the old bundle first, so a failed copy leaves it working.
    rm -rf "$folder/.$name.new"
    cp -R "$1" "$folder/.$name.new"
    rm -rf "${folder:?}/$name"
    mv "$folder/.$name.new" "$folder/$name"
    echo "Installed $folder/$name"
}
install_bundle "$1" "$HOME/.vst3"
install_bundle "$2" "$HOME/.lv2"
bash "$here/install-app.sh" "$3" "$4" "$5"
