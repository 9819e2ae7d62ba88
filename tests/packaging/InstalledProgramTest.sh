#!/usr/bin/env bash
# Starts the installed quelvana command as a learner would, with a home folder
# of its own, from a folder that is not the learner's, under a real X server:
# the first start fills the learner's folder with the shipped files, and the
# program works there; a second start keeps the learner's words and restores
# only what is missing; installing with the prefix ~/.local, which puts the
# shipped files in the learner's folder, keeps the learner's words there too;
# --folder names another folder.
set -euo pipefail

prefix=$(realpath "$1")
version=$2
build=$(realpath "$3")
source "$(dirname "$0")/../e2e/XSession.sh"
source "$(dirname "$0")/../e2e/WindowSteps.sh"

command="$prefix/bin/quelvana"
shipped="$prefix/share/quelvana"
export HOME="$work/home"
unset XDG_DATA_HOME
learner="$HOME/.local/share/quelvana"
elsewhere="$work/elsewhere"
mkdir -p "$HOME" "$elsewhere"

# In data.txt, or in the file named.
holds_new_term() {
    grep -q $'^zebra crossing = paso de cebra(el)\r$' "${1:-$learner/data.txt}"
}
# The command, with any options given, from the folder elsewhere.
start_command() {
    start_program "$elsewhere" "$command" "$@"
    app=$started
    main=$(window_named "Quelvana" "$app")
    [ -n "$main" ] || fail "the main window did not open: $(cat "$work/program.log")"
    focus "$main"
}

[ "$("$command" --version)" = "quelvana $version" ] || fail "--version does not name the version"
"$command" --help | grep -q -- "--folder FOLDER" || fail "--help does not show the options"
status=0
"$command" --no-such-option 2>"$work/refusal" || status=$?
[ "$status" -eq 2 ] && grep -q "unknown option" "$work/refusal" ||
    fail "an unknown option should be refused on stderr with status 2, not $status"

start_command
for file in data.txt help.txt reference.txt; do
    cmp -s "$shipped/$file" "$learner/$file" || fail "the first start did not copy $file"
done
export_word_list "$main" "$learner"
cmp -s "$learner/data.txt" "$learner/exported.txt" || fail "the program did not load the shipped list"
focus "$main"
add_term "$app" "zebra crossing" "paso de cebra" "el"
until_true holds_new_term || fail "Add definition did not save the term in the learner's folder"
xdotool key Escape
until_true gone "Add a term" || fail "the dialog did not close"
quit_program "$main" "$app"
[ -z "$(ls -A "$elsewhere")" ] || fail "the program wrote into the folder it was started from"

rm "$learner/reference.txt"
start_command
cmp -s "$shipped/reference.txt" "$learner/reference.txt" || fail "the missing reference.txt was not restored"
holds_new_term || fail "the second start lost the new term"
export_word_list "$main" "$learner"
holds_new_term "$learner/exported.txt" || fail "the second start did not load the learner's list"
quit_program "$main" "$app"

cmake --install "$build" --prefix "$HOME/.local" >/dev/null
holds_new_term || fail "installing with the prefix ~/.local replaced the learner's data.txt"

start_command --folder "$work/other"
quit_program "$main" "$app"
cmp -s "$shipped/data.txt" "$work/other/data.txt" || fail "--folder did not fill the folder it names"
echo "installed: the learner's folder was filled once, worked in and kept"
