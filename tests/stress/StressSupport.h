#pragma once

#include "wordlist/WordList.h"

#include "ChildProcess.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The outcome of a load or a save as the user would see it: "loaded" or
// "saved", or the EFileError's message.
std::string LoadMessage(TWordList& list, const std::string& fileName);
std::string SaveMessage(const TWordList& list, const std::string& fileName);

// A sorted list of numbered lines, "word 000001 = palabra 000001(tag)", of about
// 35 bytes each; lists with different tags differ in every line.
TWordList NumberedList(std::size_t lines, std::string_view tag);

// Makes a change to the word list as a learner does who is told that another
// copy of the program is saving, or another program writing, just now: again,
// until it is made. Any other refusal or failure is let out.
void MakeChangeWhenFree(const std::function<void()>& change);
