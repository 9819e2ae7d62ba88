#pragma once

#include "FileStamp.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The moments in a reading or a save at which another program, one that takes no
// lock, may change the file under the program's feet.
enum class TFileStep {
    // The bytes are read, and the stamp of the file is about to be taken again.
    Read,
    // A new version is on the disk beside the file, which still holds the old
    // one, and is about to take its place.
    Written,
    // A new version has been put under the file's name, and the program is about
    // to look at what it took the place of and to take its stamp.
    Published,
};
// Called at each of those moments. The program itself passes none; tests act
// there as another program would.
using TFileSteps = std::function<void(TFileStep)>;

// The bytes of a file and the stamp of the very version they were read from.
struct TFileContent {
    std::string Bytes;
    TFileStamp Stamp;
    // The file changed while it was read: the bytes may mix two versions.
    bool ChangedWhileRead = false;
};

// Reads the whole of a regular file, into a string with room for an eighth more
// behind the content, so that a file that grows while it is read is taken in
// without a copy. The stamp is taken from the open file before and after the
// reading.
// Throws EFileError("Cannot open file <fileName>").
TFileContent ReadFileWithStamp(const std::string& fileName, const TFileSteps& steps = {});
std::string ReadWholeFile(const std::string& fileName);

// How putting a new version of a file in its place went.
struct TPutInPlace {
    // False when the name held another version than the one expected: another
    // program changed the file meanwhile, and its version was left in place.
    bool Done = false;
    // The stamp of the new version, taken from the file that was written.
    TFileStamp Written;
};

// Puts the bytes, the parts one after another, in the place of the file so
// that, whatever happens meanwhile (a crash, a full disk), the file holds either
// its old content or the new one, whole. The bytes go to a temporary file of the
// program's own in the same folder, reach the disk, and that file then takes the
// old one's place, in one step that also shows which file it replaced. With an
// expected version (a stamp that does not exist standing for no file), only
// that version is replaced.
//
// A file with more than one name (hard links) is rewritten in place instead, so
// that every name still leads to the same file: a whole copy of the old content
// is put beside it first and removed only once the new content is on disk.
//
// A symbolic link is followed and kept; the old file's permission bits and group
// are kept, and its owner where the system allows. A file without any write
// permission, one this user may not write, a folder that may not be written, or
// a target that is not a regular file is refused and left untouched.
// Throws EFileError("Cannot create file <fileName>").
TPutInPlace PutInPlace(const std::string& fileName, const std::vector<std::string_view>& content,
                       const std::optional<TFileStamp>& expected, const TFileSteps& steps = {});
// Replaces whatever version the file holds.
void ReplaceFileAtomically(const std::string& fileName,
                           const std::vector<std::string_view>& content);

// The file that a save of this name writes: the name itself or, for a symbolic
// link, the file it leads to; and the folder of that file.
std::filesystem::path SaveTargetOf(const std::string& fileName);
std::filesystem::path SaveFolderOf(const std::string& fileName);

// Removes the temporary files that saves of this file left behind when they were
// killed half way, and no other file. Only safe where no save of the file can be
// running.
void RemoveStrayTemporaryFiles(const std::string& fileName);

// Mends a file whose rewrite in place was killed half way, from the whole copy of
// its old content left beside it, unless the file was written again well after
// that rewrite, by someone who then had it before them as it was. Only safe where
// no save of the file can be running.
void RecoverInterruptedRewrite(const std::string& fileName);
