#pragma once

#include "records/RecordFiles.h"

#include <string>
#include <string_view>
#include <unordered_map>

// Which entry line an Edit made of which, from the word list's record of
// changes (an add that names the line it replaced), so that a term's answers
// follow it through its Edits.
class TTermRenames final {
  public:
    TTermRenames() = default;
    // From every computer's records of changes (TChangeRecord): each add of a
    // line in the place of another. Every record is read, not only the newest
    // of each line, since the line an Edit made may itself be edited later.
    explicit TTermRenames(const TRecordReading& changes);

    // The line that the term once written as this line is now: where that line
    // is no longer in the list, the line its newest Edit made, and so on.
    // `inList` tells whether a line is in the word list.
    bool Empty() const { return newest_.empty(); }

    template <typename TInList>
    std::string_view Current(std::string_view line, const TInList& inList) const;

  private:
    struct TRename {
        std::int64_t TimeMs;
        std::string NewLine;
    };
    std::unordered_map<std::string, TRename> newest_;
};

template <typename TInList>
std::string_view TTermRenames::Current(std::string_view line, const TInList& inList) const {
    // A chain of Edits that comes back to a line it passed ends there.
    for (std::size_t steps = 0; steps <= newest_.size() && !inList(line); ++steps) {
        const auto found = newest_.find(std::string(line));
        if (found == newest_.end())
            break;
        line = found->second.NewLine;
    }
    return line;
}
