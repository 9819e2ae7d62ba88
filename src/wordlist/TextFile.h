#pragma once

#include <string>
#include <string_view>

// Reads the whole of a regular file, into a string with room for an eighth more
// behind the content, so that the text can grow in place for a while.
// Throws EFileError("Cannot open file <fileName>").
std::string ReadWholeFile(const std::string& fileName);

// Replaces the file with the given bytes so that, whatever happens meanwhile (a
// crash, a full disk), the file holds either its old content or the new one,
// whole: the bytes go to a temporary file in the same folder, reach the disk, and
// the temporary file is then renamed over the old one. A symbolic link is
// followed and kept; the old file's permission bits are kept. A file that may not
// be written, a folder that may not be written, or a target that is not a
// regular file is refused and left untouched.
// Throws EFileError("Cannot create file <fileName>").
void ReplaceFileAtomically(const std::string& fileName, std::string_view content);
