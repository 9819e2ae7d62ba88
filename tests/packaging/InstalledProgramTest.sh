#!/usr/bin/env bash
# Starts the installed quelvana command as a learner would, with a home folder
# of its own, from a folder that is not the learner's, under a real X server:
# the first start fills the learner's folder with the shipped files, and the
# program works there; a second start keeps the learner's words and restores
# only what is missing. Then the same build is installed with the prefix
# ~/.local, where share/quelvana is the learner's folder itself: its menu entry
# starts the program though ~/.local/bin is not on PATH, the shipped copies
# restore a deleted help.txt, --folder fills a new folder with the shipped list
# and not the learner's, and the uninstall that the README gives leaves every
# term the learner added.
set -euo pipefail

prefix=$(realpath "$1")
version=$2
build=$(realpath "$3")
program_path=$4
shipped_path=$5
source "$(dirname "$0")/../e2e/XSession.sh"
source "$(dirname "$0")/../e2e/WindowSteps.sh"

command="$prefix/bin/quelvana"
shipped="$prefix/$shipped_path"
# A name with a space, which the menu entry's command must quote.
export HOME="$work/home of a learner"
unset XDG_DATA_HOME
learner="$HOME/.local/share/quelvana"
word_file="$learner/data.txt"
elsewhere="$work/elsewhere"
mkdir -p "$HOME" "$elsewhere"

# In the learner's data.txt, or in the file named.
holds_new_term() {
    holds "zebra crossing = paso de cebra(el)" "$@"
}
holds_second_term() {
    holds "yak = yak(el)"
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

local_prefix="$HOME/.local"
cmake --install "$build" --prefix "$local_prefix" >/dev/null
holds_new_term || fail "installing with the prefix ~/.local touched the learner's data.txt"
rm "$learner/help.txt"
entry="$local_prefix/share/applications/example.quelvana.Quelvana.desktop"
(cd "$elsewhere" && PATH=/usr/bin:/bin QT_QPA_PLATFORM=xcb gio launch "$entry") >>"$work/program.log" 2>&1 ||
    fail "the menu entry of the ~/.local install did not start: $(cat "$work/program.log")"
main=$(window_named "Quelvana")
[ -n "$main" ] || fail "the menu entry opened no main window: $(cat "$work/program.log")"
app=$(xdotool getwindowpid "$main")
programs+=("$app")
[ "$(readlink "/proc/$app/exe")" = "$local_prefix/$program_path" ] || fail "the menu entry started $(readlink "/proc/$app/exe")"
cmp -s "$local_prefix/$shipped_path/help.txt" "$learner/help.txt" || fail "the deleted help.txt was not restored"
focus "$main"
add_term "$app" "yak" "yak" "el"
until_true holds_second_term || fail "Add definition did not save the term in the learner's folder"
xdotool key Escape
until_true gone "Add a term" || fail "the dialog did not close"
quit_program "$main" "$app"

command="$local_prefix/bin/quelvana"
start_command --folder "$work/other"
quit_program "$main" "$app"
cmp -s "$local_prefix/$shipped_path/data.txt" "$work/other/data.txt" ||
    fail "--folder did not fill the new folder with the shipped list"

# The uninstall that the README gives.
(cd "$build" && xargs -d '\n' rm -f -- <install_manifest.txt)
[ ! -e "$command" ] && [ ! -e "$entry" ] || fail "the uninstall left the command or the menu entry"
holds_new_term && holds_second_term || fail "the uninstall took terms from the learner's data.txt"
for file in help.txt reference.txt; do
    [ -f "$learner/$file" ] || fail "the uninstall took the learner's $file"
done
echo "installed: the learner's folder was filled once, worked in and kept, in either prefix"
