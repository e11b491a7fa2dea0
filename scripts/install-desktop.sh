#!/usr/bin/env bash
# Puts Norvel into the desktop's menu for the current user alone: a desktop entry in the user's
# applications folder and the icon in the user's icon theme. No administrator rights, nothing
# outside $XDG_DATA_HOME (~/.local/share). The entry is the one the program's ".ged" option
# writes, so ticking and unticking that option later leaves this menu entry in place.
set -euo pipefail
cd "$(dirname "$0")/.."
# NORVEL_PROGRAM names another program path (the tests compare the entry with the program's own).
program="${NORVEL_PROGRAM:-$(pwd)/build/src/app/norvel}"
[ -n "${NORVEL_PROGRAM:-}" ] || [ -x "$program" ] || { echo "install-desktop: $program is not built" >&2; exit 1; }
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"
cp scripts/norvel.svg "$icons/norvel.svg"
# The Exec value: the path quoted, with ", `, $ and \ escaped inside the quotes, then every
# backslash doubled and % doubled for the desktop entry's string rules.
escaped=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
entry="$apps/norvel.desktop"
tmp="$entry.tmp.$$"
printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Norvel" "GenericName=Family Tree Editor" \
    "Comment=Family trees in GEDCOM files" "Exec=\"$escaped\" %f" "Icon=norvel" "Terminal=false" \
    "MimeType=application/x-gedcom;" "Categories=Office;" >"$tmp"
mv -f "$tmp" "$entry"
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
echo "Norvel is in the desktop's menu: $entry"
