/*
 * Builds the notice from three pieces in turn: what was added or taken out, how many conflict
 * copies there were and when, and a remark if there was no common base.
 */
#include "MergeNotice.h"

namespace {

std::string Terms(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " term" : " terms");
}

} // namespace

std::string MergeNotice(const TWordListStore::TMergedCopies& merged) {
    std::string notice;
    // Both counts must be tested first, since either later branch would report only one of them.
    // With 1 added, 0 removed, 2 copies and the time "21 Dec 06:01" the result is "1 term from
    // your other computer was added (2 sync conflicts, the last of 21 Dec 06:01)".
    if (merged.Added > 0 && merged.Removed > 0)
        notice = Terms(merged.Added) + " from your other computer were added and " +
                 Terms(merged.Removed) + " taken out as it deleted or changed them";
    else if (merged.Added > 0)
        notice = Terms(merged.Added) + " from your other computer " +
                 (merged.Added == 1 ? "was" : "were") + " added";
    else if (merged.Removed > 0)
        notice = Terms(merged.Removed) + " deleted or changed on your other computer " +
                 (merged.Removed == 1 ? "was" : "were") + " taken out";
    else
        notice = "Your other computer's copy of the list held nothing new";
    const std::string when = merged.NewestTime.empty() ? "" : " of " + merged.NewestTime;
    if (merged.Copies == 1)
        notice += " (sync conflict" + when + ")";
    else
        notice += " (" + std::to_string(merged.Copies) + " sync conflicts, the last" + when + ")";
    if (merged.WithoutBase)
        notice += "; with no earlier version known to both computers, every term of both was kept";
    return notice;
}
