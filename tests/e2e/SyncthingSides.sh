# The opening of the tests of one learner on two computers, "a" and "b": the
# two Syncthing instances of SyncthingPair.sh share a folder that starts as the
# shipped files, and the real program runs on each side, worked through its
# windows. The program and the folder of the shipped files are the script's
# first two arguments. Source it; it starts the X session (XSession.sh), brings
# in the window steps (WindowSteps.sh), and exits 77 where Syncthing cannot be
# started.
#
# copies_made names every conflict copy of data.txt that has come about on
# either side so far, and record_copies_made every conflict copy of a file under
# records/, however briefly each stayed.

program=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/XSession.sh"
source "$(dirname "${BASH_SOURCE[0]}")/WindowSteps.sh"
source "$(dirname "${BASH_SOURCE[0]}")/SyncthingPair.sh"

skip() {
    echo "skipped: $*"
    exit 77
}

mkdir -p "$work/a" "$work/b"
cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/a/"
# As the quelvana command writes it into a folder it makes; the list that the
# help window's hidden export writes stays on its own side.
for side in a b; do printf '.*.quelvana-*\nexported.txt\n' >"$work/$side/.stignore"; done
pair_start || skip "$pair_problem"
until_true_for 60 test -f "$work/b/reference.txt" || fail "the shipped files did not reach b"
until_true_for 60 pair_in_sync || fail "the two folders did not come into sync"

copy_name='^data(\.sync-conflict-| \(.*conflicted copy)'
python3 "$(dirname "${BASH_SOURCE[0]}")/NamesAppearing.py" "$work/a" "$work/b" >"$work/names-seen" &
programs+=("$!")
until_true_for 10 grep -qx watching "$work/names-seen" || fail "the folders could not be watched"
copies_made() {
    sed 's|.*/||' "$work/names-seen" | { grep -E "$copy_name" || true; } | sort -u
}
record_copies_made() {
    { grep -E '/records/.*sync-conflict' "$work/names-seen" || true; } | sort -u
}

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
    ! ls "$work/$1" | grep -qE "$copy_name"
}
records_alike() {
    if [ -e "$work/a/records" ] || [ -e "$work/b/records" ]; then
        diff -rq "$work/a/records" "$work/b/records" >/dev/null 2>&1
    fi
}
sides_alike() {
    no_copies_in a && no_copies_in b && cmp -s "$work/a/data.txt" "$work/b/data.txt" &&
        records_alike && pair_in_sync && no_copies_in a && no_copies_in b
}
# Both folders hold one and the same data.txt and the same records, no
# conflict copy, and Syncthing has nothing left to do; and so it stays for two
# seconds. A side may hold the other's list for a moment before its program
# acts on a record that comes after it, and Syncthing looks at a change a
# second after it is made.
settled() {
    sides_alike || return 1
    local list
    list=$(cksum <"$work/a/data.txt")
    sleep 2
    sides_alike && [ "$(cksum <"$work/a/data.txt")" = "$list" ]
}
settle() {
    until_true_for 150 settled ||
        fail "$1: the two sides did not settle: $(ls "$work/a" "$work/b" | tr '\n' ' ')" \
            "$(diff "$work/a/data.txt" "$work/b/data.txt" | head -n 20)" \
            "$(tail -n 5 "$work"/a/records/* "$work"/b/records/* 2>&1)"
}
# The side's window shows the line: the hidden export writes the list as the
# window holds it.
window_holds() {
    local side=$1 line=$2
    export_word_list "${main_window[$side]}" "$work/$side"
    LC_ALL=C grep -q "^$line"$'\r$' "$work/$side/exported.txt"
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

# The two instances stop talking to each other, and start again.
part() {
    pair_pause a || fail "the Syncthing instance of a could not be told to part"
    until_true_for 30 eval '! pair_connected' || fail "pausing did not part the two"
}
meet() {
    pair_resume a || fail "the Syncthing instance of a could not be told to meet b again"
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
