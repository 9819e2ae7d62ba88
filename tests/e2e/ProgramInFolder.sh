# The opening of the tests that start the program just built under a real X
# server: the program and the folder of the shipped files are the script's
# first two arguments. Source it; it starts the X session (XSession.sh), brings
# in the window steps (WindowSteps.sh) and copies the shipped files into $work,
# the folder the program is to run in.
program=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/XSession.sh"
source "$(dirname "${BASH_SOURCE[0]}")/WindowSteps.sh"
cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/"
