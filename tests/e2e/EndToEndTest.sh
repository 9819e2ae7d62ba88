#!/usr/bin/env bash
# Starts the real program under a real X server, in a folder of its own, and
# works it from outside as a user would: adds a term from the keyboard, clicks
# the hidden export in the help window, quits; then checks the files the
# program wrote.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

holds_new_term() {
    grep -q $'^zebra crossing = paso de cebra(el)\r$' "$work/data.txt"
}

start_program "$work" "$program"
app=$started

main=$(window_named "Quelvana")
[ -n "$main" ] || fail "the main window did not open"
focus "$main"

add_term "$app" "zebra crossing" "paso de cebra" "el"
until_true holds_new_term || fail "Add definition did not save the term"
# The dialog stays open for the next term; Escape leaves it.
xdotool key Escape
until_true gone "Add a term" || fail "the dialog did not close"

export_word_list "$main" "$work"
quit_program "$main" "$app"

holds_new_term || fail "data.txt lacks the new term"
[ "$(grep -c $'\r$' "$work/data.txt")" -eq "$(($(wc -l <"$data/data.txt") + 1))" ] ||
    fail "data.txt should hold the shipped terms and the new one"
cmp -s "$work/data.txt" "$work/exported.txt" || fail "exported.txt differs from data.txt"
echo "end-to-end: the term was added, exported and kept"
