#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

class TWordList;

// Answers shaped like a long-kept review's: so many terms of the list, picked
// at random, each answered so many times over the last 200 days, one answer in
// five wrong, by two computers, written in the records' own file form into the
// folder's records/. The same list always gives the same answers, dated from
// the moment given.
void WriteGeneratedAnswers(const TWordList& list, std::size_t answeredTerms,
                           std::size_t answersPerTerm, std::int64_t nowMs,
                           const std::filesystem::path& folder);
