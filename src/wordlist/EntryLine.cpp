/*
 * Joins four texts into one entry line and takes a line apart again, first at its first "=", then
 * each side at its first "(". Splitting trims the pieces, while composing adds them untouched.
 */
#include "EntryLine.h"

#include "Trim.h"

namespace {

struct TSide {
    std::string Word;
    std::string Info;
};

TSide SplitSide(std::string_view side) {
    const std::size_t open = side.find('(');
    if (open == std::string_view::npos)
        return {std::string(side), {}};
    // The side's last character closes the note, whatever it is; it is dropped
    // without looking for a ")".
    const std::size_t last = side.size() - 1;
    // In "casa(f)" open is 4 and last is 6, which leaves "f". For "casa(" the length would wrap
    // below zero, so that and "casa()" give an empty note.
    const std::string_view info =
        open + 1 < last ? side.substr(open + 1, last - open - 1) : std::string_view();
    return {std::string(TrimControls(side.substr(0, open))), std::string(TrimControls(info))};
}

} // namespace

std::string ComposeEntry(std::string_view englishWord, std::string_view englishInfo,
                         std::string_view spanishWord, std::string_view spanishInfo) {
    std::string line;
    // The 7 covers two pairs of parentheses and the " = " between the sides.
    line.reserve(englishWord.size() + englishInfo.size() + spanishWord.size() + spanishInfo.size() +
                 7);
    line += englishWord;
    if (!englishInfo.empty()) {
        line += '(';
        line += englishInfo;
        line += ')';
    }
    line += " = ";
    line += spanishWord;
    if (!spanishInfo.empty()) {
        line += '(';
        line += spanishInfo;
        line += ')';
    }
    return line;
}

TEntryParts SplitEntry(std::string_view entryLine) {
    const std::size_t equals = entryLine.find('=');
    std::string_view left;
    // A line without "=" counts as all Spanish, with the English side empty.
    std::string_view right = entryLine;
    if (equals != std::string_view::npos) {
        left = entryLine.substr(0, equals);
        right = entryLine.substr(equals + 1);
    }
    // Trimming comes first, because SplitSide drops a side's last character as the end of its
    // note.
    TSide english = SplitSide(TrimControls(left));
    TSide spanish = SplitSide(TrimControls(right));
    return {std::move(english.Word), std::move(english.Info), std::move(spanish.Word),
            std::move(spanish.Info)};
}
