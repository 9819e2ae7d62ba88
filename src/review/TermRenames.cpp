/*
 * Maps each replaced line to the line that its newest replacing add put in its place.
 */
#include "TermRenames.h"

TTermRenames::TTermRenames(const TRecordReading& changes) {
    for (const TRecordEntry& entry : changes.Entries) {
        const std::vector<std::string>& fields = entry.Fields;
        if (fields.size() < 4 || fields[0] != "+" || fields[3] == fields[2])
            continue;
        auto [where, added] = newest_.try_emplace(fields[3], TRename{entry.TimeMs, fields[2]});
        // Of two Edits with equal times, the one read later wins.
        if (!added && where->second.TimeMs <= entry.TimeMs)
            where->second = {entry.TimeMs, fields[2]};
    }
}
