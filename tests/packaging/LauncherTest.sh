#!/usr/bin/env bash
# What the installed quelvana command does in the learner's folder before the
# program starts, without a window: a copy of the install whose program is a
# stand-in that notes the folder it was started in. The shipped files fill a
# new folder and restore a missing one; a help or reference text that an
# earlier version shipped is brought up to date while one the learner changed,
# and every data.txt, stays; a data.txt that is a link to nowhere does not stop
# the start; and the folder of the shipped copies is never worked in.
set -euo pipefail

installed=$(realpath "$1")
program_path=$2
shipped_path=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix="$work/prefix"
command="$prefix/bin/quelvana"
shipped="$prefix/$shipped_path"
mkdir -p "$prefix/bin" "$(dirname "$prefix/$program_path")" "$(dirname "$shipped")"
cp "$installed/bin/quelvana" "$command"
cp -r "$installed/$shipped_path" "$shipped"
export STARTED_IN="$work/started-in"
cat >"$prefix/$program_path" <<'EOF'
#!/bin/sh
pwd >"$STARTED_IN"
EOF
chmod +x "$prefix/$program_path"

# Runs the command on the folder; the stand-in must have started there.
start_in() {
    local folder=$1
    rm -f "$STARTED_IN"
    "$command" --folder "$folder" >"$work/output" 2>&1 ||
        fail "the command did not start the program in $folder: $(cat "$work/output")"
    [ "$(cat "$STARTED_IN")" = "$(realpath "$folder")" ] ||
        fail "the program started in $(cat "$STARTED_IN"), not in $folder"
}
same_as_shipped() {
    cmp -s "$shipped/$1" "$2/$1"
}

# A new folder, and one whose files are gone.
new="$work/new"
start_in "$new"
for file in data.txt help.txt reference.txt; do
    same_as_shipped "$file" "$new" || fail "a new folder did not get the shipped $file"
done
[ "$(ls -A "$new")" = "$(printf '.stignore\ndata.txt\nhelp.txt\nreference.txt')" ] ||
    fail "the start left more than the three files and the ignore file: $(ls -A "$new")"
# The one pattern of the new folder's ignore file matches every temporary file
# of the program's and of the command's, and none of the learner's files.
pattern=$(grep -v '^//' "$new/.stignore")
[ "$pattern" = ".*.quelvana-*" ] || fail "the ignore file holds $pattern"
for name in .data.txt.quelvana-Ab12Cd .data.txt.quelvana-copy .data.txt.quelvana-Ab12Cd-kept \
    .help.txt.quelvana-launcher-123; do
    # shellcheck disable=SC2254
    case $name in $pattern) ;; *) fail "the ignore pattern misses $name" ;; esac
done
for name in data.txt help.txt reference.txt .stignore data.sync-conflict-20261221-060102-ABCDEF7.txt; do
    # shellcheck disable=SC2254
    case $name in $pattern) fail "the ignore pattern takes in $name" ;; esac
done
printf '// my own\n' >"$new/.stignore"
rm "$new/help.txt"
start_in "$new"
[ "$(cat "$new/.stignore")" = "// my own" ] || fail "the learner's own ignore file was changed"
same_as_shipped help.txt "$new" || fail "a deleted help.txt was not restored"

# An earlier version's texts: untouched ones are replaced, changed ones kept,
# and data.txt is never replaced, not even by a list it is byte for byte. The
# shipped list of earlier texts is stood in for by one that names these.
learner="$work/learner"
mkdir -p "$learner" "$work/earlier"
printf 'An earlier help text.\r\n' >"$work/earlier/help.txt"
printf 'An earlier reference text.\r\n' >"$work/earlier/reference.txt"
printf 'old = viejo\r\n' >"$work/earlier/data.txt"
(cd "$work/earlier" && sha256sum help.txt reference.txt data.txt) >"$shipped/superseded.sha256"
cp "$work/earlier/help.txt" "$work/earlier/data.txt" "$learner/"
{
    cat "$work/earlier/reference.txt"
    printf 'My own note.\r\n'
} >"$learner/reference.txt"
cp "$learner/reference.txt" "$work/learner-reference.txt"
start_in "$learner"
same_as_shipped help.txt "$learner" || fail "an untouched earlier help.txt was not brought up to date"
grep -q "help.txt" "$work/output" || fail "the command did not say that it updated help.txt"
cmp -s "$work/learner-reference.txt" "$learner/reference.txt" || fail "a reference.txt the learner changed was replaced"
cmp -s "$work/earlier/data.txt" "$learner/data.txt" || fail "the learner's data.txt was replaced"
[ -z "$(find "$learner" -name '.*')" ] || fail "a temporary file was left: $(find "$learner" -name '.*')"

# A data.txt that is a symbolic link to nowhere: the program is started all the
# same and finds it missing, as it says; the link stays the learner's.
dangling="$work/dangling"
mkdir -p "$dangling"
ln -s "$work/synced/data.txt" "$dangling/data.txt"
start_in "$dangling"
[ -L "$dangling/data.txt" ] && [ ! -e "$dangling/data.txt" ] || fail "the link was followed or replaced"
same_as_shipped help.txt "$dangling" || fail "beside the link, help.txt was not copied"

# The folder of the shipped copies is refused, and nothing is written there.
before=$(ls -l "$shipped")
status=0
"$command" --folder "$shipped" >"$work/output" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "shipped" "$work/output" ||
    fail "the folder of the shipped copies was not refused (status $status): $(cat "$work/output")"
[ ! -e "$STARTED_IN" ] || [ "$(cat "$STARTED_IN")" != "$(realpath "$shipped")" ] ||
    fail "the program was started in the folder of the shipped copies"
[ "$(ls -l "$shipped")" = "$before" ] || fail "the folder of the shipped copies changed"
# With a prefix such as ~/.local the shipped copies lie inside the learner's
# folder, which the install made with nothing else in it: the ignore file
# written there leaves them out as well, so that an upgrade on one computer
# never reaches another's. Once the folder holds the learner's files, it is
# theirs, and no ignore file is written into it any more.
around=$(dirname "$shipped")
[ "$(ls -A "$around")" = "$(basename "$shipped")" ] || fail "the test's install holds more: $(ls -A "$around")"
start_in "$around"
[ "$(grep -v '^//' "$around/.stignore")" = "$(printf '.*.quelvana-*\n/%s' "$(basename "$shipped")")" ] ||
    fail "beside the shipped copies, the ignore file holds $(grep -v '^//' "$around/.stignore")"
rm "$around/.stignore"
start_in "$around"
[ ! -e "$around/.stignore" ] || fail "an ignore file was written into a folder of the learner's"
echo "launcher: new, earlier, changed and linked files each handled as the learner needs"
