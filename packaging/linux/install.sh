#!/usr/bin/env bash
# Installs Quillarex for the current user: the VST3 bundle into ~/.vst3 and
# the LV2 bundle into ~/.lv2, where Linux hosts look, and the app as
# ~/.local/bin/quillarex with its menu entry. No root needed. An earlier
# Quillarex there is replaced.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

for pair in "Quillarex.vst3:$HOME/.vst3" "Quillarex.lv2:$HOME/.lv2"; do
    bundle=${pair%%:*} folder=${pair#*:}
    mkdir -p "$folder"
    # Copy beside the old bundle first, so a failed copy leaves it working.
    rm -rf "$folder/.$bundle.new"
    cp -R "$here/$bundle" "$folder/.$bundle.new"
    rm -rf "${folder:?}/$bundle"
    mv "$folder/.$bundle.new" "$folder/$bundle"
    echo "Installed $folder/$bundle"
done

bash "$here/install-app.sh" "$here/quillarex" "$here/quillarex.png" "$here/quillarex.desktop"
