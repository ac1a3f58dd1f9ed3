#!/usr/bin/env bash
# Removes what install.sh put in ~/.vst3, ~/.lv2 and ~/.local, and nothing
# else: the folders themselves and other plug-ins stay.
set -euo pipefail

for installed in "$HOME/.vst3/Quillarex.vst3" "$HOME/.lv2/Quillarex.lv2" "$HOME/.local/bin/quillarex" \
                 "$HOME/.local/share/applications/quillarex.desktop" \
                 "$HOME/.local/share/icons/hicolor/256x256/apps/quillarex.png"; do
    if [ -e "$installed" ]; then
        rm -rf "$installed"
        echo "Removed $installed"
    fi
done
