/*
 * Settles what the records of changes mean for a united list. ApplyRecords compares how often each
 * recorded line is held with how often the history wants it, and reports the difference through a
 * callback, leaving the list itself to the caller. TermsWithTwoForms then finds terms whose
 * different edits both survived.
 */
#include "RecordRule.h"

#include "wordlist/WordList.h"

#include <algorithm>
#include <map>
#include <set>

std::size_t CountOf(const TWordList& list, std::string_view line) {
    // Lines that the order takes for equal lie together; only the same bytes count.
    std::size_t count = 0;
    for (std::size_t at = list.LowerBound(line), end = list.SortedPosition(line); at < end; ++at)
        if (list.Get(at) == line)
            ++count;
    return count;
}

TRecordsApplied ApplyRecords(const TWordList& list, const TChangeHistory& history,
                             const std::string& thisDevice,
                             const std::function<void(std::string_view line, bool add)>& change) {
    TRecordsApplied applied;
    for (const auto& [line, newest] : history.Lines()) {
        // Both numbers are fixed before the first callback. Held twice and wanted once, a line
        // gets one removal; held never and wanted once, one addition.
        const std::size_t count = CountOf(list, line);
        const std::size_t wanted = history.CountWanted(line, count);
        for (std::size_t more = count; more < wanted; ++more) {
            change(line, true);
            ++applied.PutBack;
        }
        // Listed once however many of its repeats go, whereas TakenOut counts each of them.
        if (wanted < count)
            applied.TakenOutLines.push_back(line);
        for (std::size_t fewer = wanted; fewer < count; ++fewer) {
            change(line, false);
            ++applied.TakenOut;
            if (newest.Device == thisDevice)
                ++applied.TakenOutAsDeletedHere;
        }
    }
    // The same records give the same order on every computer.
    std::sort(applied.TakenOutLines.begin(), applied.TakenOutLines.end());
    return applied;
}

// Groups the lines still held by the term they replaced. If "a" became "b" on one computer and "c"
// on another, the result is a with b and c, unless "a" itself is still in the list. The sets keep
// the forms sorted and free of repeats.
std::vector<TTwoForms> TermsWithTwoForms(const TWordList& list, const TChangeHistory& history) {
    std::map<std::string, std::set<std::string>> forms;
    for (const auto& [line, newest] : history.Lines())
        if (newest.Replaced && !newest.Removed && CountOf(list, line) > 0)
            forms[*newest.Replaced].insert(line);
    std::vector<TTwoForms> twoForms;
    for (auto& [edited, held] : forms) {
        if (held.size() < 2 || CountOf(list, edited) > 0)
            continue;
        twoForms.push_back({edited, {held.begin(), held.end()}});
    }
    return twoForms;
}
