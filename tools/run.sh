#!/usr/bin/env bash
# Installs what building the program needs, builds the program alone and starts
# it as the installed quelvana command does: in the learner's own folder, which
# the first start fills with the shipped files from data/. Options go to that
# command (--folder FOLDER, --help).
set -euo pipefail

cd "$(dirname "$0")/.."
tools/install-deps.sh run
cmake -S . -B build -DQUELVANA_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
# Without a display Qt can only abort, with advice that does not fit here.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "tools/run.sh: the program is built, but it opens a window and needs a graphical" >&2
    echo "session to show it in: run tools/run.sh again from a terminal of your desktop" >&2
    echo "(here neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    exit 1
fi
exec build/quelvana "$@"
