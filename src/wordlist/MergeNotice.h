#pragma once

#include "WordListStore.h"

#include <string>

// What the learner is told, in one line, of conflict copies merged into the
// list: "12 terms from your other computer were added (sync conflict of 21 Dec
// 06:01)".
std::string MergeNotice(const TWordListStore::TMergedCopies& merged);
