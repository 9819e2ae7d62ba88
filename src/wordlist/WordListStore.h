#pragma once

#include "FileStamp.h"
#include "WordList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TWordListObserver;

// The word list together with its file, data.txt. The file is the truth: other
// copies of the program, a sync tool or an editor may replace it at any time.
// Every change is therefore made to the newest file: under a lock that every
// copy takes, the store checks that the file is still the version it last read
// or wrote, reads the new one if not, makes its one change to that, and saves.
// A file that was not read whole (unreadable, or cut short by a NUL byte) is
// never written over.
class TWordListStore final {
  public:
    // How the last reading of the file went.
    enum class TReading {
        Whole,
        // No file: the list is empty, and the first change creates the file.
        Missing,
        // The file is there but could not be read: the list is empty.
        Unreadable,
        // A NUL byte ends the text early: the list holds the lines before it.
        Cut,
    };

    explicit TWordListStore(std::string fileName = "data.txt");

    // Reads the file. Never throws: how it went is kept, for ThrowIfNotRead and
    // CutWarning.
    void Load();
    // Throws EFileError "Cannot open file <name>" when the last reading found
    // no file or could not read it.
    void ThrowIfNotRead() const;
    // For a file cut short by a NUL byte: what the user must be told.
    std::optional<std::string> CutWarning() const;

    TReading Reading() const { return reading_; }
    const TWordList& List() const { return list_; }
    const std::string& FileName() const { return fileName_; }
    // The observer is told of every change to the list; null for none.
    void SetObserver(TWordListObserver* observer) { observer_ = observer; }

    // Each change below is saved before it returns. Each throws EChangeRefused,
    // with list and file unchanged, when the file was not read whole or when the
    // line to delete or replace is no longer in the newest file; and EFileError
    // "Cannot create file <name>" when the save fails, in which case the change
    // stays in the list and goes into the next save that succeeds.

    // Adds the line; returns its index.
    std::size_t Add(std::string_view line);
    // Deletes one line with this text.
    void Delete(std::string_view line);
    // Deletes one line with the old text and adds the new; returns its index.
    std::size_t Replace(std::string_view oldLine, std::string_view newLine);

    // Reads the file again if it is no longer the version last read or written,
    // so that the list follows changes made outside, then makes again the
    // changes that are not saved yet; true when it read the file.
    bool FollowFile();

  private:
    struct TChange {
        std::optional<std::string> Removed;
        std::optional<std::string> Added;
    };
    // One reading of the file: how it went, and its bytes when it could be read.
    struct TFileReading {
        TReading Reading = TReading::Missing;
        TFileStamp Stamp;
        std::size_t LinesBeforeNul = 0;
        std::string Bytes;
    };

    static TFileReading ReadFrom(const std::string& fileName);
    // Makes the reading the list; the list must be empty.
    void Adopt(TFileReading reading);
    std::size_t Save(TChange change);
    // Makes the change to the list, telling the observer if there is one; a
    // line to remove that is not there is passed over. Returns the index of the
    // added line.
    std::size_t Apply(const TChange& change, TWordListObserver* observer);
    void RefuseUnlessReadWhole() const;

    std::string fileName_;
    TWordList list_;
    TReading reading_ = TReading::Missing;
    TFileStamp stamp_;
    // The lines the list holds before a NUL byte cut it short.
    std::size_t linesBeforeNul_ = 0;
    // Changes made to the list whose save failed; the next save carries them.
    std::vector<TChange> unsaved_;
    TWordListObserver* observer_ = nullptr;
};
