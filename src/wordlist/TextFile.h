#pragma once

#include "FileStamp.h"

#include <filesystem>
#include <string>
#include <string_view>

// The bytes of a file and the stamp of the very version they were read from.
struct TFileContent {
    std::string Bytes;
    TFileStamp Stamp;
};

// Reads the whole of a regular file, into a string with room for an eighth more
// behind the content, so that the text can grow in place for a while.
// Throws EFileError("Cannot open file <fileName>").
TFileContent ReadFileWithStamp(const std::string& fileName);
std::string ReadWholeFile(const std::string& fileName);

// Replaces the file with the given bytes so that, whatever happens meanwhile (a
// crash, a full disk), the file holds either its old content or the new one,
// whole: the bytes go to a temporary file in the same folder, reach the disk, and
// the temporary file is then renamed over the old one. A symbolic link is
// followed and kept; the old file's permission bits and group are kept, and its
// owner where the system allows. A file without any write permission, one this
// user may not write, a folder that may not be written, or a target that is not
// a regular file is refused and left untouched.
// Throws EFileError("Cannot create file <fileName>").
void ReplaceFileAtomically(const std::string& fileName, std::string_view content);

// The folder that a save of this name writes in: the file's own or, for a
// symbolic link, that of the file it leads to.
std::filesystem::path SaveFolderOf(const std::string& fileName);

// Removes the temporary files that saves of this file left behind when they were
// killed half way. Only safe where no save of the file can be running.
void RemoveStrayTemporaryFiles(const std::string& fileName);
