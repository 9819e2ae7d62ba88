#!/usr/bin/env bash
# The real program under a file size limit smaller than data.txt: adding a term
# must end in the error box, with the program still running, data.txt as it
# was and no temporary file left, rather than in the program being killed.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

# bash counts the limit in blocks of 1024 bytes.
limit=$(($(stat -c %s "$work/data.txt") / 2048))
start_program "$work" bash -c "ulimit -f $limit && exec '$program'"
app=$started
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open"
focus "$main"

add_term "$app" "aardvark" "cerdo hormiguero" "el"
box=$(window_named "quelvana$" "$app")
[ -n "$box" ] || fail "no error box came up"
ended "$app" && fail "the program was killed by the file size limit"
cmp -s "$data/data.txt" "$work/data.txt" || fail "data.txt changed"
if ls -A "$work" | grep -q '^\.data\.txt\.'; then fail "a temporary file was left"; fi

focus "$box"
xdotool key Return
until_true gone "quelvana$" || fail "the error box did not close"
xdotool key Escape
quit_program "$main" "$app"
echo "file size limit: the save failed in the error box, and data.txt was kept"
