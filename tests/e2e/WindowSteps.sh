# Steps through the program's windows that several tests take. Source it after
# XSession.sh.

# Help, then a click on the blank label in its bottom-right corner, which
# writes the word list as the program holds it to exported.txt in its folder.
export_word_list() {
    local main=$1 folder=$2
    rm -f "$folder/exported.txt"
    focus "$main"
    menu h
    local help
    help=$(window_named "Help")
    [ -n "$help" ] || fail "Help did not open"
    focus "$help"
    xdotool mousemove --window "$help" 460 286 click 1
    until_true test -f "$folder/exported.txt" || fail "the hidden export wrote no exported.txt"
    xdotool key Escape
    until_true gone "Help" || fail "the help window did not close"
}

# File > Quit in the main window, and the program's process ends.
quit_program() {
    local main=$1 pid=$2
    focus "$main"
    menu f q
    until_true ended "$pid" || fail "File > Quit did not end the program"
}
