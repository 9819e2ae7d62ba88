#!/usr/bin/env bash
# Starts the program in the user's own data folder. The shipped data files seed
# that folder once, file by file, so neither a new checkout nor a clean build can
# touch the user's words; data/ itself is never written.
set -euo pipefail

program=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
folder="${XDG_DATA_HOME:-$HOME/.local/share}/quelvana"
mkdir -p "$folder"
for file in data.txt help.txt reference.txt; do
    [ -e "$folder/$file" ] || cp "$top/data/$file" "$folder/$file"
done
cd "$folder"
exec "$program"
