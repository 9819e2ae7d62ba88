#!/usr/bin/env bash
# The real program under an address space limit, with a word list of ten
# million terms (320 MB). Where the limit leaves the list no room, the program
# says so in its error box and runs on without it, data.txt untouched; where the
# list fits, as it does in twice its size beyond what the program takes with an
# empty list, the program shows it whole. It never ends on its own.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

lines=10000000
awk -v lines="$lines" \
    'BEGIN { for (i = 0; i < lines; i++) printf "word%08d = palabra%08d\r\n", i, i }' \
    >"$work/data.txt"
# Saved well before the start: a file written a moment ago may still be being
# written, and the program waits for it.
touch -d "1 hour ago" "$work/data.txt"
file_kb=$(($(stat -c %s "$work/data.txt") / 1024))
before=$(stat -c %s.%Y "$work/data.txt")

mkdir "$work/empty"
: >"$work/empty/data.txt"
touch -d "1 hour ago" "$work/empty/data.txt"
cp "$work/help.txt" "$work/reference.txt" "$work/empty/"
start_program "$work/empty" "$program"
app=$started
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open with an empty list"
empty_kb=$(awk '/^VmSize:/ { print $2 }' "/proc/$app/status")
quit_program "$main" "$app"

# Starts the program with the address space of the empty program and more.
start_limited() {
    start_program "$work" bash -c "ulimit -v $((empty_kb + $1)) && exec '$program'"
    app=$started
}

start_limited "$file_kb"
box=$(window_named "quelvana$" "$app")
[ -n "$box" ] || fail "no error box said that the list does not fit"
ended "$app" && fail "the program ended where the list does not fit"
focus "$box"
xdotool key Return
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open after the error box"
export_word_list "$main" "$work"
[ ! -s "$work/exported.txt" ] || fail "the list holds lines of a file it could not read"
quit_program "$main" "$app"
[ "$(stat -c %s.%Y "$work/data.txt")" = "$before" ] || fail "data.txt was written"

start_limited $((2 * file_kb))
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open with the list that fits"
gone "quelvana$" "$app" || fail "an error box came up where the list fits"
export_word_list "$main" "$work"
cmp -s "$work/data.txt" "$work/exported.txt" || fail "the list shown is not the file"
quit_program "$main" "$app"
echo "memory limit: a list without room was refused in the error box, one with room was shown"
