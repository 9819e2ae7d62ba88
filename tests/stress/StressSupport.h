#pragma once

#include "wordlist/WordList.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Runs the work in a child process and returns the text it returned. Whatever
// the work does to its process (a file size limit, another current folder, a
// crash) stays there; a child that does not come back is described instead,
// "ended by signal 11" or "exited with 1", and an exception it let out as
// "threw " and its message.
std::string InChild(const std::function<std::string()>& work);

// The outcome of a load or a save as the user would see it: "loaded" or
// "saved", or the EFileError's message.
std::string LoadMessage(TWordList& list, const std::string& fileName);
std::string SaveMessage(const TWordList& list, const std::string& fileName);

// A sorted list of numbered lines, "word 000001 = palabra 000001(tag)", of about
// 35 bytes each; lists with different tags differ in every line.
TWordList NumberedList(std::size_t lines, std::string_view tag);
