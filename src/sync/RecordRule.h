#pragma once

#include "records/ChangeRecord.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TWordList;

// What the records of changes made a list hold: lines a sync tool or another
// program had lost, put back, and lines deleted on some computer, taken out.
struct TRecordsApplied {
    std::size_t PutBack = 0;
    std::size_t TakenOut = 0;
    // Of those taken out, the ones this computer's own record shows deleted.
    std::size_t TakenOutAsDeletedHere = 0;
    // The lines taken out, once each, for undoing it.
    std::vector<std::string> TakenOutLines;
};

// Makes the list hold each line that a record names as often as the records
// say (TChangeHistory::CountWanted); a line no record names stays as it is.
// Each line to add or take out goes through change, which makes it in the list.
TRecordsApplied ApplyRecords(const TWordList& list, const TChangeHistory& history,
                             const std::string& thisDevice,
                             const std::function<void(std::string_view line, bool add)>& change);

// A term edited on two computers in two ways: the line both edited, and the
// forms the list now holds of it.
struct TTwoForms {
    std::string Edited;
    std::vector<std::string> Forms;
};
// The terms that the list holds in more than one edited form, and no longer in
// the form that was edited.
std::vector<TTwoForms> TermsWithTwoForms(const TWordList& list, const TChangeHistory& history);

// How often the list holds exactly this line.
std::size_t CountOf(const TWordList& list, std::string_view line);
