#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/src/app/norvel ]; then
    # The menu entry and the icon, for this user alone; NORVEL_NO_DESKTOP=1 leaves them out.
    if [ "${NORVEL_NO_DESKTOP:-0}" != 1 ]; then bash scripts/install-desktop.sh || true; fi
    exec build/src/app/norvel "$@"
fi
exec build/src/cli/norvel-cli info "${1:-tests/data/samples/gw_ANSEL.ged}"
