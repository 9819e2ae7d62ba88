#pragma once

#include "sync/CopyMerge.h"

#include <cstddef>
#include <string>

// What the learner is told, in the status line, of what the sync between their
// computers did to the list.

// Of conflict copies merged or left: "12 terms from your other computer were
// added and 1 term deleted there was taken out (sync conflict of 21 Dec 06:01)",
// the terms edited in two ways named, and each copy left with its reason.
// Empty where there is nothing to tell.
std::string MergeNotice(const TMergedCopies& merged);

// Of what the records of changes did when the list was read or followed.
// Empty where they did nothing.
std::string RecordsNotice(const TRecordsApplied& applied);

// Of a merge undone.
std::string UndoNotice(std::size_t putBack, const std::string& copyTime);
