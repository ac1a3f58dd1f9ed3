#!/usr/bin/env bash
# Removes what install.sh put in ~/.vst3 and ~/.lv2, and nothing else: the
# folders themselves and other plug-ins stay.
set -euo pipefail

for bundle in "$HOME/.vst3/Quillarex.vst3" "$HOME/.lv2/Quillarex.lv2"; do
    if [ -e "$bundle" ]; then
        rm -rf "$bundle"
        echo "Removed $bundle"
    fi
done
