#include "TermRenames.h"

TTermRenames::TTermRenames(const TRecordReading& changes) {
    for (const TRecordEntry& entry : changes.Entries) {
        if (entry.Fields.size() < 4 || entry.Fields[0] != "+" || entry.Fields[3] == entry.Fields[2])
            continue;
        auto [where, added] =
            newest_.try_emplace(entry.Fields[3], TRename{entry.TimeMs, entry.Fields[2]});
        if (!added && where->second.TimeMs <= entry.TimeMs)
            where->second = {entry.TimeMs, entry.Fields[2]};
    }
}
