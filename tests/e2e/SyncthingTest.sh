#!/usr/bin/env bash
# One learner on two computers: two Syncthing instances on this machine, each
# with a folder of its own, sharing it over loopback only, and the real program
# running on each folder under a real X server, worked through its windows.
# Online adds arrive on the other side; adds made at the same moment, and
# changes made while the two cannot reach each other, leave conflict copies,
# which the program merges: every term is kept on both sides, a deleted term
# stays deleted, an edit stays made, and no copy is left, not after more than
# ten conflicts in a row either. Last, both programs start at once on a folder
# with a copy in it and both merge it: they write the same file.
set -euo pipefail

program=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/XSession.sh"
source "$(dirname "$0")/WindowSteps.sh"
source "$(dirname "$0")/SyncthingPair.sh"

skip() {
    echo "skipped: $*"
    exit 77
}

mkdir -p "$work/a" "$work/b"
cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/a/"
# As the quelvana command writes it into a folder it makes.
for side in a b; do printf '.*.quelvana-*\n' >"$work/$side/.stignore"; done
pair_start || skip "$pair_problem"
until_true_for 60 test -f "$work/b/reference.txt" || fail "the shipped files did not reach b"
until_true_for 60 pair_in_sync || fail "the two folders did not come into sync"

# Every conflict copy that comes about on either side, as it is seen.
: >"$work/copies-seen"
(
    while :; do
        ls "$work/a" "$work/b" | grep -E '^data(\.sync-conflict-| \(.*conflicted copy)' \
            >>"$work/copies-seen" || true
        sleep 0.02
    done
) &
programs+=("$!")

declare -A pid main_window
start_side() {
    local side=$1
    start_program "$work/$side" env XDG_STATE_HOME="$work/state-$side" "$program"
    pid[$side]=$started
    main_window[$side]=$(window_named "Quelvana" "$started")
    [ -n "${main_window[$side]}" ] || fail "the main window of $side did not open"
}

holds_in() {
    LC_ALL=C grep -q "^$2"$'\r$' "$work/$1/data.txt"
}
no_copies_in() {
    ! ls "$work/$1" | grep -qE '^data(\.sync-conflict-| \(.*conflicted copy)'
}
# Both folders hold one and the same data.txt, no conflict copy, and Syncthing
# has nothing left to do.
settled() {
    no_copies_in a && no_copies_in b && cmp -s "$work/a/data.txt" "$work/b/data.txt" &&
        pair_in_sync && no_copies_in a && no_copies_in b
}
settle() {
    until_true_for 150 settled ||
        fail "$1: the two sides did not settle: $(ls "$work/a" "$work/b" | tr '\n' ' ')" \
            "$(diff "$work/a/data.txt" "$work/b/data.txt" | head -n 20)" \
            "$(tail -n 5 "$work"/a/records/* "$work"/b/records/* 2>&1)"
}
expect_on_both() {
    local line
    for line in "$@"; do
        holds_in a "$line" && holds_in b "$line" || fail "\"$line\" is not on both sides"
    done
}
expect_on_neither() {
    local line
    for line in "$@"; do
        ! holds_in a "$line" && ! holds_in b "$line" || fail "\"$line\" came back"
    done
}

# In the side's main window: File > Add and the term typed in, with the focus
# left on "Add definition"; then press_add clicks it.
fill_term() {
    local side=$1 english=$2 spanish=$3
    focus "${main_window[$side]}"
    open_add_dialog "${pid[$side]}"
    xdotool type --delay 20 "$english"
    xdotool key Tab Tab
    xdotool type --delay 20 "$spanish"
    xdotool key Tab Tab
    term_dialog[$side]=$dialog
}
declare -A term_dialog
press_add() {
    xdotool windowfocus "${term_dialog[$1]}"
    xdotool key --window "${term_dialog[$1]}" space
}
close_dialog() {
    focus "${term_dialog[$1]}"
    xdotool key Escape
    until_true dialog_gone "$1" || fail "the dialog of $1 did not close"
}
dialog_gone() {
    ! xdotool search --onlyvisible --all --pid "${pid[$1]}" --name "^Add a term" >/dev/null 2>&1
}
add_on() {
    local side=$1 english=$2 spanish=$3
    fill_term "$side" "$english" "$spanish"
    press_add "$side"
    until_true holds_in "$side" "$english = $spanish" || fail "$side did not save $english"
    close_dialog "$side"
}
# Selects the term by typing its first letters in the word list. The two main
# windows lie one over the other: the one to click is raised first.
select_term() {
    local side=$1 start=$2
    xdotool windowraise "${main_window[$side]}"
    focus "${main_window[$side]}"
    xdotool mousemove --window "${main_window[$side]}" 400 120 click 1
    sleep 0.3
    xdotool type --delay 50 "$start"
    sleep 0.3
}
delete_on() {
    local side=$1 start=$2 line=$3
    select_term "$side" "$start"
    menu f d
    local box
    box=$(window_named "Delete definition?" "${pid[$side]}")
    [ -n "$box" ] || fail "File > Delete asked nothing"
    focus "$box"
    xdotool key Return
    until_true eval "! holds_in $side '$line'" || fail "$side did not delete $line"
}
# Replaces the Spanish word of the selected term.
edit_on() {
    local side=$1 start=$2 spanish=$3 edited=$4
    select_term "$side" "$start"
    menu f e
    dialog=$(window_named "Add a term" "${pid[$side]}")
    [ -n "$dialog" ] || fail "File > Edit did not open the dialog"
    focus "$dialog"
    xdotool key Tab Tab
    xdotool type --delay 20 "$spanish"
    xdotool key Tab Tab space
    until_true holds_in "$side" "$edited" || fail "$side did not save the edit"
    xdotool key Escape
    until_true dialog_gone "$side" || fail "the dialog of $side did not close"
}
start_side a
start_side b

# Online: a term added on one side reaches the other's window; the other's
# next change keeps it.
add_on a "aardvark" "cerdo hormiguero"
until_true_for 60 holds_in b "aardvark = cerdo hormiguero" || fail "a's term did not reach b"
add_on b "wombat" "uombat"
settle "online"
expect_on_both "aardvark = cerdo hormiguero" "wombat = uombat"

# Both add within a second of each other.
fill_term a "ant" "hormiga"
fill_term b "bee" "abeja"
press_add a
press_add b
until_true holds_in a "ant = hormiga" && until_true holds_in b "bee = abeja" ||
    fail "the terms added at the same moment were not saved"
close_dialog a
close_dialog b
settle "both at once"
expect_on_both "ant = hormiga" "bee = abeja"

# Apart: a adds five and deletes a shipped term, b adds five and edits another;
# then they meet again.
pair_pause a
until_true_for 30 eval '! pair_connected' || fail "pausing did not part the two"
for word in cat1 cat2 cat3 cat4 cat5; do add_on a "$word" "gato"; done
delete_on a "yellow" "yellow = amarillo(adj)"
for word in dog1 dog2 dog3 dog4 dog5; do add_on b "$word" "perro"; done
edit_on b "young" "jovencito" "young = jovencito(adj)"
pair_resume a
settle "apart"
expect_on_both cat{1,2,3,4,5}" = gato" dog{1,2,3,4,5}" = perro" "young = jovencito(adj)"
expect_on_neither "yellow = amarillo(adj)" "young = joven(adj)"
[ "$(grep -c $'\r$' "$work/a/data.txt")" -eq "$(($(wc -l <"$data/data.txt") + 4 + 10 - 1))" ] ||
    fail "data.txt holds $(grep -c $'\r$' "$work/a/data.txt") lines"

# Eleven rounds apart in a row, one more than Syncthing keeps conflict copies
# of.
before=$(sort -u "$work/copies-seen" | wc -l)
for round in $(seq 11); do
    pair_pause a
    until_true_for 30 eval '! pair_connected' || fail "pausing did not part the two"
    add_on a "eel$round" "anguila"
    add_on b "fox$round" "zorro"
    pair_resume a
    settle "round $round"
    expect_on_both "eel$round = anguila" "fox$round = zorro"
done
# A round need not make a copy: where one side's record of its add arrives
# before its data.txt, the other puts the term in its own file, both files come
# to hold the same, and Syncthing sees nothing to set against each other.
conflicts=$(($(sort -u "$work/copies-seen" | wc -l) - before))
echo "conflict copies made in the eleven rounds: $conflicts"
for round in $(seq 11); do expect_on_both "eel$round = anguila" "fox$round = zorro"; done

# Both programs end; each side changes data.txt while apart; both programs,
# each as a new computer, start at once and merge the same copy.
quit_program "${main_window[a]}" "${pid[a]}"
quit_program "${main_window[b]}" "${pid[b]}"
pair_pause a
until_true_for 30 eval '! pair_connected' || fail "pausing did not part the two"
printf 'gnu = \xf1u\r\n' >>"$work/a/data.txt"
printf 'hen = gallina\r\n' >>"$work/b/data.txt"
pair_scan a
pair_scan b
sleep 2
pair_resume a
until_true_for 150 eval '! no_copies_in a && ! no_copies_in b' ||
    fail "no conflict copy came about on both sides"
rm -rf "$work/state-a" "$work/state-b"
start_side a
start_side b
settle "both merging"
expect_on_both "gnu = .u" "hen = gallina"
echo "syncthing: every term kept on both sides, the deletion and the edit kept, no copy left"
