#!/usr/bin/env bash
# Installs the app for the current user, for the desktop menus: APP as
# ~/.local/bin/quillarex, ICON and the menu entry under ~/.local/share. The
# entry names the binary by its path, since ~/.local/bin need not be on the
# desktop's PATH.
#   install-app.sh APP ICON DESKTOP_ENTRY
set -euo pipefail
app=$1 icon=$2 entry=$3

binary=$HOME/.local/bin/quillarex
# install replaces a file rather than writing into it, so a running app is
# left alone.
install -D -m 755 "$app" "$binary"
install -D -m 644 "$icon" "$HOME/.local/share/icons/hicolor/256x256/apps/quillarex.png"
mkdir -p "$HOME/.local/share/applications"
# The path as one quoted argument, as the Desktop Entry Specification has it:
# inside the double quotes ", `, $ and \ take a backslash and % is doubled;
# then, by the file's rules for strings, every backslash is doubled and tabs
# and line breaks are written as \t, \n and \r.
exec_value=$(printf '%s' "$binary" |
    sed -z 's/[\\"`$]/\\&/g; s/%/%%/g; s/.*/"&"/; s/\\/\\\\/g; s/\t/\\t/g; s/\n/\\n/g; s/\r/\\r/g')
while IFS= read -r line; do
    [ "$line" = "Exec=quillarex" ] && line="Exec=$exec_value"
    printf '%s\n' "$line"
done <"$entry" >"$HOME/.local/share/applications/quillarex.desktop"
echo "Installed $binary (the app; menu entry and icon in ~/.local/share)"
