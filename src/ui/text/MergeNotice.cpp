/*
 * Puts together status messages from the counts, times and names that a merge reports, choosing
 * singular or plural by each count and joining the parts with semicolons. MergeNotice sets the
 * text from Merged first and adds a part for each copy left alone, with the reason from
 * LeftCopyText. RecordsNotice and UndoNotice build their messages on their own. The functions only
 * read their arguments, so the order of calls does not matter.
 */
#include "MergeNotice.h"

#include "StoreTexts.h"

namespace {

std::string Terms(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " term" : " terms");
}

const char* Was(std::size_t count) {
    return count == 1 ? "was" : "were";
}

std::string Quoted(const std::string& line) {
    return "\"" + line + "\"";
}

// Meant for at least one merged copy, which MergeNotice checks first. With nothing added and 2
// removed it begins "2 terms deleted on your other computer were taken out".
std::string Merged(const TMergedCopies& merged) {
    std::string notice;
    // The word "there" leans on "your other computer" in the half before it, so this wording
    // serves only when terms were added too; a removal alone names the computer itself.
    const std::string deleted =
        Terms(merged.Removed) + " deleted there " + Was(merged.Removed) + " taken out";
    if (merged.Added > 0 && merged.Removed > 0)
        notice = Terms(merged.Added) + " from your other computer " + Was(merged.Added) +
                 " added and " + deleted;
    else if (merged.Added > 0)
        notice = Terms(merged.Added) + " from your other computer " + Was(merged.Added) + " added";
    else if (merged.Removed > 0)
        notice = Terms(merged.Removed) + " deleted on your other computer " + Was(merged.Removed) +
                 " taken out";
    else
        notice = "Your other computer's copy of the list held nothing new";
    const std::string when = merged.NewestTime.empty() ? "" : " of " + merged.NewestTime;
    if (merged.Copies == 1)
        notice += " (sync conflict" + when + ")";
    else
        notice += " (" + std::to_string(merged.Copies) + " sync conflicts, the last" + when + ")";
    for (const TTwoForms& term : merged.TwoForms) {
        notice += "; " + Quoted(term.Edited) + " was edited on both computers and is kept in " +
                  std::to_string(term.Forms.size()) + " forms: ";
        // Three forms read "a", "b" and "c", two read "a" and "b". The test for the first form
        // comes before the one for the last, so a single form gets no "and".
        for (std::size_t i = 0; i < term.Forms.size(); ++i)
            notice += (i == 0                       ? ""
                       : i + 1 == term.Forms.size() ? " and "
                                                    : ", ") +
                      Quoted(term.Forms[i]);
    }
    if (merged.Undoable)
        notice += "; File > Undo merge puts back what was taken out";
    return notice;
}

} // namespace

// When no copy was merged the text starts empty, and the first copy left alone then opens the
// message without a semicolon.
std::string MergeNotice(const TMergedCopies& merged) {
    std::string notice = merged.Copies > 0 ? Merged(merged) : "";
    for (const TLeftCopy& left : merged.Left)
        notice +=
            (notice.empty() ? "" : "; ") + left.Name + " was left as it is: " + LeftCopyText(left);
    return notice;
}

std::string RecordsNotice(const TRecordsApplied& applied) {
    std::string notice;
    if (applied.PutBack > 0)
        notice = Terms(applied.PutBack) + " added on one of your computers " +
                 (applied.PutBack == 1 ? "is" : "are") +
                 " kept, though the newest data.txt did not hold " +
                 (applied.PutBack == 1 ? "it" : "them") + " yet";
    const std::size_t here = applied.TakenOutAsDeletedHere;
    // The terms deleted here are counted within TakenOut: 5 taken out with 2 deleted here leaves 3
    // deleted elsewhere. The counts must keep to this, as an unsigned difference below zero would
    // wrap to a huge number.
    const std::size_t there = applied.TakenOut - here;
    if (there > 0)
        notice += (notice.empty() ? "" : "; ") + Terms(there) + " deleted on another computer " +
                  Was(there) + " taken out";
    if (here > 0)
        notice += (notice.empty() ? "" : "; ") + Terms(here) + " deleted here " + Was(here) +
                  " taken out again: the newest data.txt still held " + (here == 1 ? "it" : "them");
    // Needs no test for an empty notice: if anything was taken out, one of the two counts above is
    // not zero and has already written its part.
    if (applied.TakenOut > 0)
        notice += std::string("; File > Undo merge puts ") +
                  (applied.TakenOut == 1 ? "it" : "them") + " back";
    return notice;
}

// An empty time gives plain "the merge". A count of zero is told as the terms being in the list
// already, not as "0 terms".
std::string UndoNotice(std::size_t putBack, const std::string& copyTime) {
    const std::string merge = copyTime.empty() ? "the merge" : "the merge of " + copyTime;
    if (putBack == 0)
        return "The terms " + merge + " took out are all in the list already";
    return Terms(putBack) + " that " + merge + " took out " + Was(putBack) + " put back";
}
