#!/usr/bin/env bash
# One learner reviewing on two computers: two Syncthing instances on this
# machine share one folder over loopback, and the real program runs on each
# side under a real X server. While the two cannot reach each other, the
# learner answers 100 review questions on each, from the keyboard; then they
# meet again. Every answer of both reaches both sides, no file gets a conflict
# copy, not even for a moment, and a review opened on either side would see the
# same schedule.
#
#   SyncthingReviewTest.sh PROGRAM DATA-FOLDER REVIEW-DUE-LIST
set -euo pipefail

due_list=$(realpath "$3")
source "$(dirname "$0")/SyncthingSides.sh"

questions=100

# The learner has let the review bring in more new terms a day than the
# session asks; in list order, so that both computers ask the same terms and
# each term is answered on both.
printf 'retention=0.90\nnew-per-day=%d\nnew-order=list\n' $((2 * questions)) \
    >"$work/a/review-settings.txt"
until_true_for 60 test -f "$work/b/review-settings.txt" || fail "the settings did not reach b"
until_true_for 60 pair_in_sync || fail "the two folders did not come into sync"

# This computer's own record of answers, once it has one.
own_record() {
    local device
    device=$(cat "$work/state-$1/quelvana/device" 2>/dev/null) || return 1
    echo "$work/$1/records/answers-$device.txt"
}
# The answers in the side's own record: its lines after the first.
answers_in() {
    local file
    file=$(own_record "$1") && [ -f "$file" ] || {
        echo 0
        return
    }
    echo $(($(wc -l <"$file") - 1))
}
has_answers() {
    [ "$(answers_in "$1")" -ge "$2" ]
}

# The learner opens the review from the main menu and answers the questions
# by keys alone: Shift+Tab from "Next" back to the choices, Down to another
# choice now and then, Space to choose, Tab to "Next" and Space to go on.
declare -A quiz_window
review_on() {
    local side=$1 question down
    focus "${main_window[$side]}"
    xdotool key alt+v
    quiz_window[$side]=$(window_named "Test yourself" "${pid[$side]}")
    [ -n "${quiz_window[$side]}" ] || fail "Review did not open the quiz window on $side"
    focus "${quiz_window[$side]}"
    # The first question has the keyboard on its first choice.
    xdotool key space
    until_true has_answers "$side" 1 || fail "$side recorded no answer to the first question"
    for question in $(seq 2 "$questions"); do
        xdotool key Tab space shift+Tab
        for down in $(seq $((RANDOM % 3))); do xdotool key Down; done
        xdotool key space
        until_true has_answers "$side" "$question" ||
            fail "$side recorded $(answers_in "$side") answers after question $question"
    done
    [ "$(answers_in "$side")" -eq "$questions" ] ||
        fail "$side recorded $(answers_in "$side") answers to $questions questions"
}

start_side a
start_side b

part
started_at=$SECONDS
review_on a
review_on b
echo "answered $questions questions on each side in $((SECONDS - started_at)) s"
# What each side recorded while apart, to be found on both once they meet.
cp "$(own_record a)" "$work/answers-of-a"
cp "$(own_record b)" "$work/answers-of-b"

meet
until_true_for 150 eval '[ -f "$work/b/records/$(basename "$(own_record a)")" ] &&
    [ -f "$work/a/records/$(basename "$(own_record b)")" ] && settled' ||
    fail "the two sides did not settle: $(ls "$work/a/records" "$work/b/records" | tr '\n' ' ')" \
        "$(diff -r "$work/a/records" "$work/b/records" | head -n 20)"

# No answer lost: each computer's record, as it was written while apart, is on
# both sides, and together they hold every answer of both.
for side in a b; do
    for writer in a b; do
        cmp -s "$work/answers-of-$writer" "$work/$side/records/$(basename "$(own_record "$writer")")" ||
            fail "$side does not hold the answers $writer gave while apart"
    done
done
answer_lines=$(cat "$work"/a/records/answers-*.txt | grep -cv '^quelvana-record ')
[ "$answer_lines" -eq $((2 * questions)) ] ||
    fail "the records hold $answer_lines answers, not $((2 * questions))"
[ "$(ls "$work/a/records" | wc -l)" -eq 2 ] ||
    fail "records/ holds more than the two computers' answers: $(ls "$work/a/records")"
conflict_copies=$(grep -E 'sync-conflict|conflicted copy' "$work/names-seen" | sort -u || true)
[ -z "$conflict_copies" ] || fail "conflict copies came about: $conflict_copies"
cmp -s "$work/a/data.txt" "$data/data.txt" && cmp -s "$work/b/data.txt" "$data/data.txt" ||
    fail "the review wrote data.txt"

# The same schedule on both sides, seen at one moment.
now_ms=$(($(date +%s) * 1000))
"$due_list" "$work/a" --now "$now_ms" >"$work/due-a" || fail "review_due_list failed on a"
"$due_list" "$work/b" --now "$now_ms" >"$work/due-b" || fail "review_due_list failed on b"
cmp -s "$work/due-a" "$work/due-b" ||
    fail "the two sides schedule differently: $(diff "$work/due-a" "$work/due-b" | head -n 20)"
# Both computers asked the same first terms of the list: each of them has a
# schedule from the answers of both,
[ "$(($(wc -l <"$work/due-a") - 1))" -eq "$questions" ] ||
    fail "the schedule holds $(($(wc -l <"$work/due-a") - 1)) terms, not $questions:" \
        "$(head -n 5 "$work/due-a")"
# and the review counts every answer of both.
[[ $(head -n 1 "$work/due-a") == *" of $((2 * questions))" ]] ||
    fail "the review does not count the answers of both: $(head -n 1 "$work/due-a")"
echo "the schedule on both sides: $(head -n 1 "$work/due-a")"

quit_program "${main_window[a]}" "${pid[a]}"
quit_program "${main_window[b]}" "${pid[b]}"
echo "syncthing review: $((2 * questions)) answers on both sides, no conflict copy, one schedule"
