#!/usr/bin/env bash
# The quelvana command brings a learner's help.txt or reference.txt up to date
# only when it is byte for byte a text listed in data/superseded.sha256. Every
# earlier version of the two in the history of data/ must be listed there, or a
# learner who has it would keep it for good; today's must not be. Stands aside,
# skipped, where the history is not at hand.
set -euo pipefail

source=$(realpath "$1")
list="$source/data/superseded.sha256"
skip=77

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    echo "skipped: $source is not a git checkout that this user may read, so the earlier texts are not at hand"
    exit $skip
fi
if [ "$(git -C "$source" rev-parse --is-shallow-repository)" = true ]; then
    echo "skipped: a shallow clone holds only part of the earlier texts"
    exit $skip
fi
[ -f "$list" ] || fail "there is no list of earlier texts, $list"

sum_of() {
    local sum
    sum=$(sha256sum)
    echo "${sum%% *}"
}

for file in help.txt reference.txt; do
    today=$(sum_of <"$source/data/$file")
    ! grep -qx "$today  $file" "$list" || fail "today's $file is listed as an earlier one in $list"
    for commit in $(git -C "$source" log --format=%H -- "data/$file"); do
        # A commit that removed the file has no text of it.
        git -C "$source" cat-file -e "$commit:data/$file" 2>/dev/null || continue
        sum=$(git -C "$source" show "$commit:data/$file" | sum_of)
        [ "$sum" = "$today" ] || grep -qx "$sum  $file" "$list" ||
            fail "the $file of commit $commit is missing from $list; add the line: $sum  $file"
    done
done
echo "superseded texts: every earlier help and reference text is listed"
