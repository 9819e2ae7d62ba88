#pragma once

#include "FileStamp.h"
#include "SyncHistory.h"
#include "TextFile.h"
#include "WordList.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TFolderLock;
struct TConflictCopy;
class TWordListObserver;

// The word list together with its file, data.txt. The file is the truth: other
// copies of the program, a sync tool or an editor may replace it at any time.
// Every change is therefore made to the newest file: under a lock that every
// copy takes, the store checks that the file is still the version it last read
// or wrote, reads the new one if not (once it has stopped changing), makes its
// one change to that, and saves. The save shows which file it replaced; when
// that is not the version read, another program changed the file meanwhile, its
// version goes back in place, and the change is made to it. A file that was not
// read whole (unreadable, cut short by a NUL byte, still being written, or too
// large for the memory there is) is never written over.
class TWordListStore final {
  public:
    // How the last reading of the file went.
    enum class TReading {
        Whole,
        // No file: the list is empty, or keeps what it held when the file was
        // removed, and the next change creates the file.
        Missing,
        // The file is there but could not be read: the list is empty.
        Unreadable,
        // A NUL byte ends the text early: the list holds the lines before it.
        Cut,
        // The file is there but reading it could not be finished, for want of
        // memory most often: the list holds the file as it was before, or
        // nothing.
        Unfinished,
        // Another program was still writing the file when it was read: the list
        // holds it as far as it was written.
        Changing,
    };
    // What following the file came to.
    enum class TFollowing {
        UpToDate,
        Followed,
        // The file is being written, or another copy of the program holds the
        // lock: it is to be followed again in a moment.
        NotYet,
    };

    explicit TWordListStore(std::string fileName = "data.txt");

    // Reads the file. Never throws: how it went is kept, for ThrowIfNotRead and
    // ReadingWarning.
    void Load();
    // Throws EFileError "Cannot open file <name>" when the last reading found
    // no file or could not read it.
    void ThrowIfNotRead() const;
    // For a file cut short by a NUL byte, or one that could not be read for want
    // of memory: what the user must be told.
    std::optional<std::string> ReadingWarning() const;
    // For a folder that cannot be locked because it may be written but not read:
    // what the user must be told.
    std::optional<std::string> LockWarning() const;

    TReading Reading() const { return reading_; }
    const TWordList& List() const { return list_; }
    const std::string& FileName() const { return fileName_; }
    // The observer is told of every change to the list; null for none.
    void SetObserver(TWordListObserver* observer) { observer_ = observer; }
    // What this computer remembers of the list for merging conflict copies;
    // none by default. Set before Load.
    void SetSyncHistory(TSyncHistory history) { history_ = std::move(history); }
    // Called at the moments of a reading or a save at which another program may
    // change the file; none by default.
    void SetFileSteps(TFileSteps steps) { steps_ = std::move(steps); }

    // Each change below is saved before it returns. Each throws EChangeRefused,
    // with list and file unchanged, when the file was not read whole, when it
    // is still being written, when the line to delete or replace is no longer in
    // the newest file, or when another copy of the program keeps the lock; and
    // EFileError "Cannot create file <name>" when the save fails, in which case
    // the change stays in the list and goes into the next save that succeeds.

    // Adds the line; returns its index.
    std::size_t Add(std::string_view line);
    // Deletes one line with this text.
    void Delete(std::string_view line);
    // Deletes one line with the old text and adds the new; returns its index.
    std::size_t Replace(std::string_view oldLine, std::string_view newLine);

    // Reads the file again if it is no longer the version last read or written,
    // so that the list follows changes made outside, then makes again the
    // changes that are not saved yet. Waits for nothing: a file still being
    // written, or a lock held by another copy, makes it NotYet.
    TFollowing FollowFile();

    // What merging the conflict copies came to.
    struct TMergedCopies {
        // The copies merged and removed, the newest one's time as its name
        // gives it (DescribeCopyTime), and what the merge did to the list.
        std::size_t Copies = 0;
        std::string NewestTime;
        std::size_t Added = 0;
        std::size_t Removed = 0;
        // No earlier version was known to both sides: every line of each was kept.
        bool WithoutBase = false;
        // Copies are left for now: another computer is expected to merge them,
        // or the file or the lock was busy. They are to be looked at again
        // after this long.
        std::optional<std::chrono::seconds> LookAgainIn;
    };
    // Merges each conflict copy of the file that a sync tool has put beside it
    // (ConflictCopies.h) into the newest file, oldest copy first, saves the
    // result, and only then removes the copies it merged. A copy is merged at
    // once when it is this computer's own last save (this computer lost the
    // conflict) or when there is no base to merge from; a copy of another
    // computer's save is left to that computer for a minute. Works under the
    // lock like every change, and merges nothing into a file that was not read
    // whole. A copy that cannot be read whole, or changes meanwhile, is left
    // where it is. Throws EFileError "Cannot create file <name>" when the save
    // fails; the copies then stay.
    TMergedCopies MergeConflictCopies();

  private:
    struct TChange {
        std::optional<std::string> Removed;
        std::optional<std::string> Added;
        // How often each line was in the list the change was first made to: a
        // newer file that already shows the same change does not get it twice.
        std::size_t RemovedCount = 0;
        std::size_t AddedCount = 0;
    };
    // One reading of the file: how it went, and its bytes when it could be read.
    struct TFileReading {
        TReading Reading = TReading::Missing;
        TFileStamp Stamp;
        std::size_t LinesBeforeNul = 0;
        std::string Bytes;
    };

    // Nothing when the file did not settle within the patience and a reading of
    // a changing file is not wanted.
    std::optional<TFileReading> ReadFrom(std::chrono::milliseconds patience,
                                         bool evenIfChanging) const;
    // Makes the reading the list; the list must be empty. A failure leaves the
    // list empty and the reading Unfinished.
    void Adopt(TFileReading reading);
    void FailReading();
    // Follows the file under a lock held by the caller, waiting up to the
    // patience for a file being written to settle.
    TFollowing FollowLocked(std::chrono::milliseconds patience, const TFolderLock& lock);
    void NoteLock(const TFolderLock& lock);
    std::size_t Save(TChange change);
    // Saves the list, making its unsaved changes again to any version another
    // program puts in place meanwhile; true when it had to.
    class TPatience;
    bool PutListInPlace(const TFolderLock& lock, const TPatience& patience);
    std::string BeingWrittenRefusal() const;
    // How long the copy is yet left to another computer; nothing when it is to
    // be merged now.
    std::optional<std::chrono::seconds> TurnLeftToOthers(const TConflictCopy& copy) const;
    // Merges the copy into the list; false, with the list as it was, when the
    // copy could not be read whole, or when it holds something new and only a
    // copy that holds nothing new is wanted.
    bool MergeCopy(const TConflictCopy& copy, bool onlyIfNothingNew, TFileStamp& copyStamp,
                   TMergedCopies& outcome);
    // Makes the change to the list, telling the observer if there is one; a
    // line to remove that is not there is passed over. Returns the index of the
    // added line.
    std::size_t Apply(const TChange& change, TWordListObserver* observer);
    // Makes a change again to a newer list, as far as that list does not show
    // it already.
    void ApplyAgain(const TChange& change);
    // Takes the change last made back out of the list and out of the changes
    // to save.
    void TakeBackLastChange();
    std::size_t CountOf(std::string_view line) const;
    void RefuseUnlessReadWhole() const;

    std::string fileName_;
    TWordList list_;
    TReading reading_ = TReading::Missing;
    TFileStamp stamp_;
    // The lines the list holds before a NUL byte cut it short.
    std::size_t linesBeforeNul_ = 0;
    // For an Unfinished reading: how large the file was, and whether the list
    // still shows the version before.
    std::int64_t unfinishedSize_ = 0;
    bool unfinishedKeptOldList_ = false;
    bool folderUnreadable_ = false;
    // Changes made to the list whose save failed; the next save carries them.
    std::vector<TChange> unsaved_;
    TWordListObserver* observer_ = nullptr;
    TFileSteps steps_;
    TSyncHistory history_;
};
