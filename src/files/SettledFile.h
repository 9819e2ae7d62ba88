#pragma once

#include "TextFile.h"

#include <chrono>
#include <optional>
#include <string>

// Reads a file once it has stopped changing. A program that writes a file in
// place (cp, a shell's ">", most editors, rsync --inplace) shows its half-written
// file for as long as it writes, and a reading taken then would take half the
// file for the whole. So a file that was written where it lies is read only
// when its content has not changed for a quiet moment, a longer one when it does
// not end with a line break, as a file cut off in the middle of writing most
// often does; one that was put in place by a rename after it was written, in the
// place of the known version, is read at once. Only a reading during which the
// file did not change counts. Gives up after the patience
// (at once for none) with nothing: the file is still being written. Throws EFileError("Cannot open
// file <fileName>") as ReadFileWithStamp does.
std::optional<TFileContent> ReadSettledFile(const std::string& fileName,
                                            std::chrono::milliseconds patience,
                                            const TFileStamp& known, const TFileSteps& steps = {});
