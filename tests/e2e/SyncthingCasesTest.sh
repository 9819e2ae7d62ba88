#!/usr/bin/env bash
# One learner on two computers, through two real Syncthing instances: the
# changes made while the two cannot reach each other meet in a conflict copy,
# and after each case both computers must hold what a careful merge by hand
# gives, line for line, with no conflict copy left beside data.txt and none
# ever made of a file under records/. The cases:
#   - the first parting, with no change made together yet: deletes and edits;
#   - apart again, with adds, edits and deletes on both sides;
#   - the same term edited differently on both sides: both new forms;
#   - a term one side adds reaches the other, which deletes it while apart as
#     the first adds another: a adding and b deleting, then the other way
#     round, each time once with the delete saved last and once the add;
#   - a backup with 200 more terms restored on a while apart;
#   - an editor's append to a's data.txt while apart;
#   - a copy waiting when the program starts;
#   - both adding at the same moment while they can reach each other.
# A case that fails says what each side holds, and the cases go on from what
# the two sides then agree on; the test fails if any case did.
set -euo pipefail

source "$(dirname "$0")/SyncthingSides.sh"

# The hand merge: the lines both data.txt must hold, without their CR, sorted
# byte for byte.
expected="$work/expected"
lines_of() {
    tr -d '\r' <"$1" | LC_ALL=C sort
}
lines_of "$work/a/data.txt" >"$expected"
expect_added() {
    printf '%s\n' "$@" >>"$expected"
    LC_ALL=C sort -o "$expected" "$expected"
}
expect_removed() {
    local line
    for line in "$@"; do
        LC_ALL=C awk -v line="$line" '!gone && $0 == line { gone = 1; next } { print }' \
            "$expected" >"$expected.new"
        cmp -s "$expected" "$expected.new" && fail "the hand merge has no line \"$line\" to remove"
        mv "$expected.new" "$expected"
    done
}

# The two part, and the copies seen so far are noted. A case made apart need
# not make a conflict copy: where a side's record of its change arrives before
# its data.txt, the other side makes the change in its own file, and Syncthing
# finds the two files the same. Which comes first is Syncthing's choice; the
# case tells which it was.
part_for_case() {
    copies_before=$(copies_made | wc -l)
    part
}

# What a side holds against the hand merge, in a few lines.
describe_side() {
    local side=$1 seen="$work/seen-$1"
    local missing extra
    missing=$(LC_ALL=C comm -23 "$expected" "$seen")
    extra=$(LC_ALL=C comm -13 "$expected" "$seen")
    echo "  $side: $(wc -l <"$seen") lines where the merge by hand gives $(wc -l <"$expected")"
    [ -z "$missing" ] || echo "    missing $(wc -l <<<"$missing"):$(head -n 5 <<<"$missing" | sed 's/^/ "/; s/$/"/' | tr '\n' ' ')"
    [ -z "$extra" ] || echo "    not expected $(wc -l <<<"$extra"):$(head -n 5 <<<"$extra" | sed 's/^/ "/; s/$/"/' | tr '\n' ' ')"
    echo "    files: $(ls "$work/$side" | tr '\n' ' ')"
    local record
    for record in "$work/$side"/records/*; do
        [ -f "$record" ] || continue
        echo "    $(basename "$record"): $(wc -l <"$record") lines, the last: $(tail -n 3 "$record" | cat -v | tr '\t\n' '  ')"
    done
}

failed_cases=()
record_copies_told=0
# Waits for the two sides to settle and compares each with the hand merge.
check_case() {
    local name=$1 made_apart=${2:-} problems=()
    local started_at=$SECONDS
    until_true_for 150 settled || problems+=("the two sides did not settle")
    lines_of "$work/a/data.txt" >"$work/seen-a"
    lines_of "$work/b/data.txt" >"$work/seen-b"
    cmp -s "$expected" "$work/seen-a" || problems+=("a's data.txt is not the merge by hand")
    cmp -s "$expected" "$work/seen-b" || problems+=("b's data.txt is not the merge by hand")
    [ "$(record_copies_made | wc -l)" -eq "$record_copies_told" ] ||
        problems+=("a conflict copy was made of $(record_copies_made | tr '\n' ' ')")
    local how=""
    if [ -n "$made_apart" ]; then
        how=", conflict copies made: $(($(copies_made | wc -l) - copies_before))"
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "passed: $name ($((SECONDS - started_at)) s to settle$how)"
        return
    fi
    {
        echo "FAIL: $name: $(printf '%s; ' "${problems[@]}")${how#, }"
        describe_side a
        describe_side b
    } >&2
    failed_cases+=("$name")
    # The next cases go on from the list the two agree on.
    settled || fail "$name: the two sides disagree, and the cases cannot go on"
    cp "$work/seen-a" "$expected"
    record_copies_told=$(record_copies_made | wc -l)
}

start_side a
start_side b

name="the first parting: deletes and edits made apart stay made"
part_for_case
delete_on a "walle" "wallet = cartera(la)"
edit_on a "waln" "nogal" "walnut = nogal(la)"
delete_on b "whee" "wheel = rueda(la)"
edit_on b "whal" "cachalote" "whale = cachalote(la)"
meet
expect_removed "wallet = cartera(la)" "walnut = nuez(la)" "wheel = rueda(la)" "whale = ballena(la)"
expect_added "walnut = nogal(la)" "whale = cachalote(la)"
check_case "$name" apart

name="apart: adds, edits and deletes on both sides"
part_for_case
add_on a "asp" "aspid"
add_on a "auk" "alca"
delete_on a "vine" "vinegar = vinagre(el)"
edit_on a "voi" "habla" "voice = habla(la)"
add_on b "bison" "bisonte"
add_on b "boar" "jabali"
delete_on b "villa" "village = pueblo(el), aldea(la)"
edit_on b "van" "camioneta" "van = camioneta(la)"
meet
expect_added "asp = aspid" "auk = alca" "voice = habla(la)" "bison = bisonte" "boar = jabali" \
    "van = camioneta(la)"
expect_removed "vinegar = vinagre(el)" "voice = voz(la)" "village = pueblo(el), aldea(la)" \
    "van = furgoneta(la)"
check_case "$name" apart

name="the same term edited differently on both sides: both new forms kept"
part_for_case
edit_on a "quee" "soberana" "queen = soberana(la)"
edit_on b "quee" "monarca" "queen = monarca(la)"
meet
expect_removed "queen = reina(la)"
expect_added "queen = soberana(la)" "queen = monarca(la)"
check_case "$name" apart

# A term added on one side reaches the other, which deletes it while apart,
# and the side that added it adds another, before the delete or after it: the
# side that saves last keeps data.txt, the other's version becomes the copy.
term_deleted_apart() {
    local adder=$1 deleter=$2 order=$3 term=$4 prefix=$5 another=$6
    local name="a term added on $adder, deleted on $deleter while apart, $adder adding another $order"
    add_on "$adder" "$term" "$term"
    until_true_for 60 holds_in "$deleter" "$term = $term" || fail "$name: the term did not reach $deleter"
    until_true_for 30 window_holds "$deleter" "$term = $term" ||
        fail "$name: the window of $deleter did not show the term"
    expect_added "$term = $term"
    check_case "$name: the add reaching $deleter"
    part_for_case
    if [ "$order" = before ]; then
        add_on "$adder" "$another" "$another"
        delete_on "$deleter" "$prefix" "$term = $term"
    else
        delete_on "$deleter" "$prefix" "$term = $term"
        add_on "$adder" "$another" "$another"
    fi
    meet
    expect_removed "$term = $term"
    expect_added "$another = $another"
    check_case "$name: the deleted term stays deleted" apart
}
term_deleted_apart a b before koala koa kangaroo
term_deleted_apart a b after kiwi kiw kudu
term_deleted_apart b a before lynx lyn mole
term_deleted_apart b a after llama lla lark

name="a backup with 200 more terms restored on a while apart: all 200 kept"
backup="$work/backup.txt"
cp "$work/a/data.txt" "$backup"
restored=()
for n in $(seq -w 200); do restored+=("backup term $n = copia $n"); done
printf '%s\r\n' "${restored[@]}" >>"$backup"
expect_added "${restored[@]}"
part_for_case
cp "$backup" "$work/a/data.txt"
add_on a "hare" "liebre"
add_on b "ibis" "ibis"
meet
expect_added "hare = liebre" "ibis = ibis"
check_case "$name" apart

name="an editor's append to a's data.txt while apart: the term kept"
part_for_case
printf 'iguana = iguana\r\n' >>"$work/a/data.txt"
until_true_for 30 window_holds a "iguana = iguana" || fail "$name: a's window did not show the append"
add_on a "jaguar" "jaguar"
add_on b "jackal" "chacal"
meet
expect_added "iguana = iguana" "jaguar = jaguar" "jackal = chacal"
check_case "$name" apart

name="a copy waiting when the program starts: it is merged at the start"
part_for_case
add_on a "moose" "alce"
add_on b "newt" "triton"
quit_program "${main_window[a]}" "${pid[a]}"
quit_program "${main_window[b]}" "${pid[b]}"
meet
copy_waits() {
    ! no_copies_in a && ! no_copies_in b && pair_in_sync
}
until_true_for 150 copy_waits || fail "$name: no conflict copy came to both sides"
start_side a
expect_added "moose = alce" "newt = triton"
check_case "$name" apart
start_side b
until_true_for 30 window_holds b "moose = alce" || fail "$name: b's window did not show the merged list"
check_case "$name: b started after it"

# Online, both add at the same moment: Syncthing may put the other side's
# version in place just after a save, with no conflict copy; each add is kept.
for round in $(seq 8); do
    fill_term a "gnat$round" "mosquito"
    fill_term b "grub$round" "larva"
    press_add a
    press_add b
    until_true holds_in a "gnat$round = mosquito" && until_true holds_in b "grub$round = larva" ||
        fail "the terms added at the same moment were not saved"
    close_dialog a
    close_dialog b
    expect_added "gnat$round = mosquito" "grub$round = larva"
    check_case "both adding at the same moment, round $round"
done

[ ${#failed_cases[@]} -eq 0 ] || fail "$(printf '"%s" ' "${failed_cases[@]}")failed"
echo "syncthing cases: both computers hold the merge by hand after every case"
