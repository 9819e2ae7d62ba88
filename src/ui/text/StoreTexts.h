#pragma once

#include "store/ChangeRefused.h"
#include "store/WordListStore.h"
#include "sync/CopyMerge.h"

#include <string>

// What the learner is told when the word list's file stands in the way of a
// change or of reading it whole.

std::string RefusalText(const EChangeRefused& refusal);
std::string ReadingWarningText(const TWordListStore::TReadingWarning& warning);
// For a folder that may be written but not read, so that it cannot be locked.
std::string LockWarningText(const std::string& fileName);
// Why a conflict copy was left where it is, as the status line says it.
std::string LeftCopyText(const TLeftCopy& left);
