/*
 * Turns the reasons why a list was not saved, not read whole or not merged into English for the
 * learner. Each function chooses its wording by the kind its argument carries and fills in the
 * file name, line number or size. The sentences written here end without a full stop. LeftCopyText
 * differs from the others in giving only a clause in lower case, which MergeNotice sets behind the
 * copy's name.
 */
#include "StoreTexts.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& line) {
    return "\"" + line + "\"";
}

// Counts a megabyte as 1,000,000 bytes and keeps one decimal: 2,500,000 bytes give "2.5 MB", and
// anything under 50,000 gives "0.0 MB". Even the largest 64-bit size takes 18 characters, so the
// buffer holds it.
std::string Megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

// The switch has no default, so a compiler that checks enumerations can point out a reason without
// a text. A value that matches no case gets the exception's own text at the end.
std::string RefusalText(const EChangeRefused& refusal) {
    const std::string& file = refusal.FileName();
    switch (refusal.Why()) {
    case EChangeRefused::TWhy::AnotherCopySaving:
        return "Nothing was changed: another copy of the program is saving " + file +
               " and has not finished. Try again in a moment";
    case EChangeRefused::TWhy::AnotherProgramWriting:
        return "Nothing was changed: another program is writing " + file +
               " just now and has not finished. Try again in a moment";
    case EChangeRefused::TWhy::FileUnreadable:
        return "Nothing was changed, and " + file +
               " was left as it was: the file is there but cannot be read, and saving the list "
               "would replace every term in it";
    case EChangeRefused::TWhy::FileCutByNul:
        // The count is of whole lines before the NUL byte, so the learner can find the place in
        // the file.
        return "Nothing was changed, and " + file +
               " was left as it was: the file holds a NUL byte after line " +
               std::to_string(refusal.LinesBeforeNul()) +
               ", so only the lines before it could be read, and saving the list would lose the "
               "rest";
    case EChangeRefused::TWhy::NotEnoughMemory:
        return "Nothing was changed, and " + file +
               " was left as it was: there is not enough memory to read the file whole, and "
               "saving the list would lose the terms not read. Close other programs and try again";
    case EChangeRefused::TWhy::EntryGone:
        // Edit() changes only the opening words; the explanation behind them serves an edit and a
        // deletion alike.
        return std::string(refusal.Edit() ? "Your edit was not saved: " : "Nothing was deleted: ") +
               Quoted(refusal.Entry()) + " is no longer in " + file +
               ". Another program, or another copy of this one, has changed the file, and the "
               "list now shows it as it is";
    }
    return refusal.what();
}

std::string ReadingWarningText(const TWordListStore::TReadingWarning& warning) {
    const std::string& file = warning.FileName;
    // Only Cut is tested, and every other value is told as a lack of memory. A further kind of
    // incomplete reading therefore needs a branch of its own before that text.
    if (warning.Reading == TWordListStore::TReading::Cut)
        return "The word list stops after line " + std::to_string(warning.LinesBeforeNul) + " of " +
               file +
               ": the file holds a NUL byte there, as a damaged file or one saved as UTF-16 "
               "does, and nothing behind it can be read. No change will be saved to " +
               file + " until the file is mended";
    // KeptOldList decides what the learner is told about the list on screen: the file's earlier
    // contents, or nothing at all.
    return "There is not enough memory to read " + file + " (" + Megabytes(warning.Size) +
           ") whole, so the list " +
           (warning.KeptOldList ? "still shows the file as it was before" : "is empty") +
           ", and no change will be saved to " + file +
           " until it can be read: saving would lose the terms not read. Close other programs; "
           "the file is read again at your next change";
}

// Unlike the reading warnings, this one announces no stop to saving: it tells of saves made
// without a lock.
std::string LockWarningText(const std::string& fileName) {
    return "The folder of " + fileName +
           " may be written but not read, so the program cannot lock it while it saves: two "
           "copies of the program saving at the same moment could lose a change. Give the folder "
           "read permission to have it locked";
}

// The result has to read on after "was left as it is: ", as in "was left as it is: it cannot be
// read".
std::string LeftCopyText(const TLeftCopy& left) {
    using TWhy = TLeftCopy::TWhy;
    switch (left.Why) {
    case TWhy::NulByte:
        return "it holds a NUL byte, as a damaged file or one saved as UTF-16 does, so its terms "
               "were not added";
    case TWhy::Unreadable:
        return "it cannot be read";
    case TWhy::TooLarge:
        return "it is too large for the memory there is (" + Megabytes(left.Size) +
               "), so its terms were not added";
    // The one reason here that tells of terms being added: all lines but the last were taken, yet
    // the copy stays.
    case TWhy::LastLineCut:
        return "its last line is cut short, so all but that line was added, and the copy was "
               "kept";
    case TWhy::MaybeOneDrive:
        return "it may be OneDrive's copy of the list from another computer, or a file of your "
               "own, so nothing was taken from it";
    }
    // Reached only by a value that none of the cases lists.
    return {};
}
