#!/usr/bin/env bash
# Puts Norvel into the desktop's menu for the current user alone: the program's desktop entry,
# pointed at the program in the build folder, in the user's applications folder and the icon in
# the user's icon theme. No administrator rights, nothing outside $XDG_DATA_HOME
# (~/.local/share). The entry is the one the program's ".ged" option writes, so ticking and
# unticking that option later leaves this menu entry in place. An installed package needs none
# of this.
set -euo pipefail
cd "$(dirname "$0")/.."
id=org.example.Norvel
# NORVEL_PROGRAM names another program path (the tests compare the entry with the program's own).
program="${NORVEL_PROGRAM:-$(pwd)/build/src/app/norvel}"
[ -n "${NORVEL_PROGRAM:-}" ] || [ -x "$program" ] || { echo "install-desktop: $program is not built" >&2; exit 1; }
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"
cp data/icons/$id.svg "$icons/$id.svg"
# The Exec value: the path as it is, or quoted when it holds a character the desktop entry
# reserves (then ", `, $ and \ escaped inside the quotes); then every backslash doubled and %
# doubled for the desktop entry's string rules.
case "$program" in
    *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
        exec_path=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
        exec_path="\"$exec_path\"" ;;
    *) exec_path=$(printf '%s' "$program" | sed -e 's/%/%%/g') ;;
esac
entry="$apps/$id.desktop"
tmp="$entry.tmp.$$"
# sed's replacement text needs its own escapes for \ and &.
replacement=$(printf '%s' "$exec_path %f" | sed -e 's/[\\&|]/\\&/g')
sed -e "s|^Exec=.*|Exec=$replacement|" "data/$id.desktop" >"$tmp"
mv -f "$tmp" "$entry"
# The entry and icon earlier versions of this script wrote under the program's bare name.
if [ -f "$apps/norvel.desktop" ] && grep -qx 'Categories=Office;' "$apps/norvel.desktop" &&
   grep -qx 'Name=Norvel' "$apps/norvel.desktop"; then
    rm -f "$apps/norvel.desktop" "$icons/norvel.svg"
fi
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
echo "Norvel is in the desktop's menu: $entry"
