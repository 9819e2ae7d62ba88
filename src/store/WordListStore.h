#pragma once

#include "BackgroundSave.h"
#include "files/FileStamp.h"
#include "files/TextFile.h"
#include "records/ChangeRecord.h"
#include "sync/MergeUndo.h"
#include "sync/RecordRule.h"
#include "wordlist/WordList.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TFolderLock;
class TWordListObserver;

// How the save of one change ended, told on the thread that made the change:
// null once it is saved, else the error that ended it: EFileError "Cannot
// create file <name>" with the change still in the list, or EChangeRefused
// with the change taken back out of it.
using TWhenSaved = std::function<void(std::exception_ptr failure)>;

// Where a computer keeps what it needs to share a word list with others: the
// name under which it notes its changes beside the list, and the folder outside
// the synced one where it keeps what merges took out. Empty for none.
struct TSyncPlace {
    std::string Device;
    std::optional<std::filesystem::path> StateFolder;
};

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
//
// Each change the store makes is also noted in this computer's record of
// changes beside the file (records/changes-<DEVICE>.txt), which a sync tool
// carries to the other computers as it does the file. The records of every
// computer together say which lines were added and which deleted: the list is
// kept to what they say whenever the file or a record changes, and they decide
// what a merge of the conflict copies a sync tool leaves takes out.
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
    // A file cut short by a NUL byte, or one that could not be read for want of
    // memory: the learner is to be told.
    struct TReadingWarning {
        TReading Reading;
        std::string FileName;
        // For Cut: the lines before the NUL byte.
        std::size_t LinesBeforeNul = 0;
        // For Unfinished: how large the file is, and whether the list still
        // shows the version before.
        std::int64_t Size = 0;
        bool KeptOldList = false;
    };
    std::optional<TReadingWarning> ReadingWarning() const;
    // The folder cannot be locked because it may be written but not read: the
    // learner is to be told.
    bool FolderUnreadableForLock() const;

    TReading Reading() const { return reading_; }
    const TWordList& List() const { return list_; }
    const std::string& FileName() const { return fileName_; }
    // Where the records of every computer's changes lie.
    std::filesystem::path RecordsFolder() const { return record_.Files().Folder(); }
    // The observer is told of every change to the list; null for none.
    void SetObserver(TWordListObserver* observer) { observer_ = observer; }
    // None by default: nothing is noted and no merge can be undone, but the
    // records of other computers still count. Set before Load.
    void SetSync(const TSyncPlace& place);
    // Called at the moments of a reading or a save at which another program may
    // change the file; none by default.
    void SetFileSteps(TFileSteps steps) { steps_ = std::move(steps); }

    // Each change below is made to the newest file and saved. Each throws
    // EChangeRefused, with list and file unchanged, when the file was not read
    // whole, when it is still being written, when the line to delete or
    // replace is no longer in the newest file, or when another copy of the
    // program keeps the lock. A failed save (EFileError "Cannot create file
    // <name>") leaves the change in the list, and the next save that succeeds
    // carries it.
    //
    // Without SaveInBackground a change returns once its save has ended, and
    // a failure of the save is thrown. With it, a change returns as soon as it
    // is in the list; the save ends later, and whenSaved is told how (a change
    // made while a save runs is made to the list as it stands, and saved after
    // that save, in order). A failure of a change made without a whenSaved is
    // thrown from the call that ends its save.

    void Add(std::string_view line, TWhenSaved whenSaved = {});
    // Deletes one line with this text.
    void Delete(std::string_view line, TWhenSaved whenSaved = {});
    // Deletes one line with the old text and adds the new.
    void Replace(std::string_view oldLine, std::string_view newLine, TWhenSaved whenSaved = {});

    // From now on saves run on a thread of their own, so that the window goes
    // on answering while a large list is written. When one ends, wake is
    // called on that thread; it is to have FinishSaves called on the store's
    // own thread.
    void SaveInBackground(std::function<void()> wake);
    // Ends a save that has ended: tells each change it carried how it went,
    // and starts the save of the changes made meanwhile.
    void FinishSaves();
    // Whether a save runs, or has ended and waits for FinishSaves.
    bool Saving() const;
    // Waits until every change made is saved or has failed, telling each.
    void WaitForSaves();
    // Waits up to the time for the running save to end; true when it has.
    bool WaitForSavesFor(std::chrono::milliseconds time) const;

    // Reads the file again if it is no longer the version last read or written,
    // so that the list follows changes made outside, then makes again the
    // changes that are not saved yet. Waits for nothing: a file still being
    // written, or a lock held by another copy, makes it NotYet.
    TFollowing FollowFile();

    // What the records did to the list at its last reading or following:
    // lines put back that a sync tool or another program had lost, lines
    // deleted on another computer taken out.
    const TRecordsApplied& RecordsApplied() const { return recordsApplied_; }

    // A change to the whole list that the merge of the conflict copies a sync
    // tool leaves makes (sync/CopyMerge.h): what it may do to the list while
    // RewriteNewest holds the lock.
    class TRewrite final {
      public:
        const TWordList& List() const { return store_.list_; }
        // The records of every computer's changes, as they are now.
        const TChangeHistory& History() const;
        // The version this computer last read at start-up or saved itself.
        const TFileStamp& OwnVersion() const { return store_.ownStamp_; }
        // Makes the list this text, in the file form, telling the observer;
        // addsLines where it holds lines the file lacks. False where the list
        // could not be built, for want of memory: it is then empty, and
        // nothing is put in place.
        bool ReplaceList(std::string text, bool addsLines);
        // Makes the list what the records say, telling the observer. What they
        // take out is not kept for undoing: that is the caller's to keep.
        void ApplyRecords();

      private:
        friend class TWordListStore;
        explicit TRewrite(TWordListStore& store) : store_(store) {}
        TWordListStore& store_;
    };
    enum class TRewritten {
        // The lock or the file was busy: nothing was changed; to be tried again
        // in a moment.
        NotYet,
        // The file was not read whole, or is missing, or the list could not be
        // built: nothing was put in place.
        NotReadWhole,
        // What change made is in the file: the list was put in place, or held
        // nothing to put, or change asked for nothing to be put.
        InPlace,
        // Another program put its version in place while the list was saved:
        // the list follows that version now, and the change is to be made to
        // it in a moment.
        Superseded,
    };
    // Under the lock, with the newest file read whole, lets change make the
    // list anew, and puts it in place, together with the changes not saved yet,
    // where change returns true and the list no longer is what the file holds.
    // Waits for the lock and for a file being written as a change does. A file
    // that was not read whole is never written over. Throws EFileError "Cannot
    // create file <name>" when the save fails.
    TRewritten RewriteNewest(const std::function<bool(TRewrite&)>& change);

    // What merges and the records took out, kept for the learner to put back.
    const TMergeUndo& MergeUndo() const { return undo_; }
    // The time of day that records and what merges took out are dated by.
    static std::int64_t NowMs();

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
    // A change made to the list and not yet in the file.
    struct TUnsaved {
        TChange Change;
        TWhenSaved WhenSaved;
        // Not told yet how its save went.
        bool Waiting = true;
    };
    void Save(TChange change, TWhenSaved whenSaved);
    void RefuseIfGone(const TChange& change) const;
    // Makes the change to the list, as one that waits for its save.
    void MakeChange(TChange change, TWhenSaved whenSaved);
    // Takes the lock and reads the newest file, as every save begins. Throws
    // EChangeRefused where another copy keeps the lock, where the file is
    // still being written or another program has put its version in place
    // during too many saves of these changes, and where it was not read whole.
    std::shared_ptr<const TFolderLock> LockNewestFile();
    // Saves the list as it is now, carrying the first so many unsaved changes:
    // none where only the records changed the list.
    void StartSave(std::shared_ptr<const TFolderLock> lock, std::size_t changes);
    // Starts the save of the changes made while the last one ran, under a new
    // lock and to the newest file. Throws EChangeRefused as a change does.
    void StartNextSave();
    // Takes in the outcome of the save that has ended, and starts the next;
    // returns the failure of a change that had no whenSaved to be told.
    std::exception_ptr EndSave();
    class TPatience;
    // Makes the list what the records say; true when that changed it. What it
    // takes out is kept for TCopyMerge::UndoMerge where asked.
    bool ApplyRecordsToList(bool tellObserver, bool keepWhatGoes);
    // Puts the list in place under the lock after the records changed it, on
    // the save's own thread where saves run there; where that cannot be done,
    // or another version came meanwhile, the next change or following does it.
    void SaveWhatTheRecordsChanged(std::shared_ptr<const TFolderLock> lock);
    // What this computer's record is to say of the changes once they are
    // saved, as the list now holds them.
    std::vector<TChangeRecord::TChange> RecordsOf(std::span<const TUnsaved> changes) const;
    void NoteInRecord(const std::vector<TChangeRecord::TChange>& noted);
    // Makes the change to the list, telling the observer if there is one; a
    // line to remove that is not there is passed over.
    void Apply(const TChange& change, TWordListObserver* observer);
    // Makes a change again to a newer list, as far as that list does not show
    // it already.
    void ApplyAgain(const TChange& change);
    // Takes the change back out of the list.
    void TakeBack(const TChange& change);
    void RefuseUnlessReadWhole() const;
    bool SameStampMayHideAChange(const TFileStamp& current) const;

    std::string fileName_;
    TWordList list_;
    TReading reading_ = TReading::Missing;
    TFileStamp stamp_;
    // The version this computer last read at start-up or saved itself.
    TFileStamp ownStamp_;
    // The lines the list holds before a NUL byte cut it short.
    std::size_t linesBeforeNul_ = 0;
    // For an Unfinished reading: how large the file was, and whether the list
    // still shows the version before.
    std::int64_t unfinishedSize_ = 0;
    bool unfinishedKeptOldList_ = false;
    bool folderUnreadable_ = false;
    // The list holds what the file does not: what the records or a merge
    // changed in it, not yet put in place.
    bool listAheadOfFile_ = false;
    // Changes made to the list and not yet in the file, oldest first: those
    // whose save failed, which the next save carries, then those that wait
    // for a save.
    std::vector<TUnsaved> unsaved_;
    TBackgroundSave save_;
    // The running save carries the first of the unsaved changes, and is to
    // note these records once it has succeeded.
    std::size_t changesInSave_ = 0;
    std::vector<TChangeRecord::TChange> recordsOfSave_;
    // How often in a row another program put its version in place during a
    // save of these changes.
    int saveRound_ = 0;
    std::function<void()> wake_;
    TWordListObserver* observer_ = nullptr;
    TFileSteps steps_;
    TChangeRecord record_;
    // No device: this computer's changes are not noted.
    bool noting_ = false;
    // The records as they were when the list was last made to follow them.
    std::string recordsSignature_;
    TRecordsApplied recordsApplied_;
    TMergeUndo undo_;
};
