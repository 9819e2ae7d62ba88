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
exec build/quelvana "$@"
