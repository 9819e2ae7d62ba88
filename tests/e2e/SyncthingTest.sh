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

source "$(dirname "$0")/SyncthingSides.sh"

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
before=$(copies_made | wc -l)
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
conflicts=$(($(copies_made | wc -l) - before))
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
