#include "WordListStore.h"

#include "ChangeRefused.h"
#include "ConflictCopies.h"
#include "ContentHash.h"
#include "FileError.h"
#include "FolderLock.h"
#include "LineScanner.h"
#include "Parallel.h"
#include "SettledFile.h"
#include "ThreeWayMerge.h"
#include "WordListObserver.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

using std::chrono::milliseconds;

// Another copy's save holds the lock for milliseconds, and a program writing
// the file in place mostly finishes within moments: a change waits no longer
// than this for either, or for both together, so that the window is never
// held up for long.
constexpr milliseconds kPatience(1000);
// How often a save tries again when another program keeps changing the file
// under it.
constexpr int kSaveRounds = 5;
// How long a conflict copy of another computer's save is left for that computer
// to merge: a sync tool carries the merged file and the copy's removal back
// within seconds, and two computers merging the same copy with different bases
// would each make a file of their own.
constexpr std::chrono::seconds kOtherComputersTurn(60);

std::size_t CountLines(std::string_view text) {
    TLineScanner scanner(text);
    std::string_view line;
    std::size_t breakLength = 0;
    std::size_t lines = 0;
    while (scanner.Next(line, breakLength))
        ++lines;
    return lines;
}

std::string Quoted(std::string_view line) {
    return "\"" + std::string(line) + "\"";
}

std::string Megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

// What is left of the time one change may wait, for all it waits for.
class TWordListStore::TPatience final {
  public:
    explicit TPatience(milliseconds total) : giveUp_(std::chrono::steady_clock::now() + total) {}
    milliseconds Left() const {
        const auto left =
            std::chrono::duration_cast<milliseconds>(giveUp_ - std::chrono::steady_clock::now());
        return std::max(left, milliseconds(0));
    }

  private:
    std::chrono::steady_clock::time_point giveUp_;
};

TWordListStore::TWordListStore(std::string fileName) : fileName_(std::move(fileName)) {}

void TWordListStore::Load() {
    if (observer_)
        observer_->ListAboutToBeReplaced();
    list_.Clear();
    unsaved_.clear();
    {
        const TFolderLock lock(SaveFolderOf(fileName_), kPatience);
        NoteLock(lock);
        if (lock.Held())
            RecoverInterruptedRewrite(fileName_);
        Adopt(*ReadFrom(kPatience, true));
        if (reading_ == TReading::Whole)
            history_.NoteStartedWith(list_.Text());
    }
    if (observer_)
        observer_->ListReplaced();
}

std::optional<TWordListStore::TFileReading> TWordListStore::ReadFrom(milliseconds patience,
                                                                     bool evenIfChanging) const {
    TFileReading result;
    try {
        std::optional<TFileContent> content = ReadSettledFile(fileName_, patience, stamp_, steps_);
        bool changing = false;
        if (!content) {
            if (!evenIfChanging)
                return std::nullopt;
            content = ReadFileWithStamp(fileName_, steps_);
            changing = true;
        }
        const std::size_t nul = FindFirstByte(content->Bytes, '\0');
        if (nul != std::string::npos) {
            result.Reading = TReading::Cut;
            result.LinesBeforeNul = CountLines(std::string_view(content->Bytes).substr(0, nul));
        } else {
            result.Reading = changing ? TReading::Changing : TReading::Whole;
        }
        result.Stamp = content->Stamp;
        result.Bytes = std::move(content->Bytes);
    } catch (const EFileError&) {
        result = {};
        result.Stamp = TFileStamp::OfFile(fileName_);
        result.Reading = result.Stamp.Exists ? TReading::Unreadable : TReading::Missing;
    } catch (const std::exception&) {
        // Memory ran out (std::bad_alloc, or std::length_error for a file larger
        // than a string can hold).
        result = {};
        result.Stamp = TFileStamp::OfFile(fileName_);
        result.Reading = TReading::Unfinished;
    }
    return result;
}

void TWordListStore::Adopt(TFileReading reading) {
    reading_ = reading.Reading;
    stamp_ = reading.Stamp;
    linesBeforeNul_ = reading.LinesBeforeNul;
    if (reading_ == TReading::Unfinished) {
        unfinishedSize_ = reading.Stamp.Size;
        unfinishedKeptOldList_ = false;
        return;
    }
    try {
        list_.LoadText(std::move(reading.Bytes));
    } catch (const std::exception&) {
        FailReading();
    }
}

// The old list is gone already, so that a large list is never held twice; the
// stamp must not claim a version that the list does not hold.
void TWordListStore::FailReading() {
    list_.Clear();
    reading_ = TReading::Unfinished;
    unfinishedSize_ = stamp_.Size;
    unfinishedKeptOldList_ = false;
    stamp_ = {};
}

void TWordListStore::NoteLock(const TFolderLock& lock) {
    folderUnreadable_ = lock.FolderUnreadable();
}

void TWordListStore::ThrowIfNotRead() const {
    if (reading_ == TReading::Missing || reading_ == TReading::Unreadable)
        throw EFileError::CannotOpen(fileName_);
}

std::optional<std::string> TWordListStore::ReadingWarning() const {
    if (reading_ == TReading::Cut)
        return "The word list stops after line " + std::to_string(linesBeforeNul_) + " of " +
               fileName_ +
               ": the file holds a NUL byte there, as a damaged file or one saved as UTF-16 "
               "does, and nothing behind it can be read. No change will be saved to " +
               fileName_ + " until the file is mended";
    if (reading_ == TReading::Unfinished)
        return "There is not enough memory to read " + fileName_ + " (" +
               Megabytes(unfinishedSize_) + ") whole, so the list " +
               (unfinishedKeptOldList_ ? "still shows the file as it was before" : "is empty") +
               ", and no change will be saved to " + fileName_ +
               " until it can be read: saving would lose the terms not read. Close other "
               "programs; the file is read again at your next change";
    return std::nullopt;
}

std::optional<std::string> TWordListStore::LockWarning() const {
    if (!folderUnreadable_)
        return std::nullopt;
    return "The folder of " + fileName_ +
           " may be written but not read, so the program cannot lock it while it saves: two "
           "copies of the program saving at the same moment could lose a change. Give the "
           "folder read permission to have it locked";
}

std::size_t TWordListStore::Add(std::string_view line) {
    return Save({std::nullopt, std::string(line)});
}

void TWordListStore::Delete(std::string_view line) {
    Save({std::string(line), std::nullopt});
}

std::size_t TWordListStore::Replace(std::string_view oldLine, std::string_view newLine) {
    return Save({std::string(oldLine), std::string(newLine)});
}

std::size_t TWordListStore::Save(TChange change) {
    if (change.Added)
        TWordList::CheckStorable(*change.Added);
    const TPatience patience(kPatience);
    const TFolderLock lock(SaveFolderOf(fileName_), patience.Left());
    NoteLock(lock);
    if (lock.Busy())
        throw EChangeRefused("Nothing was changed: another copy of the program is saving " +
                             fileName_ + " and has not finished. Try again in a moment");
    if (FollowLocked(patience.Left(), lock) == TFollowing::NotYet)
        throw EChangeRefused(BeingWrittenRefusal());
    RefuseUnlessReadWhole();
    if (change.Removed && list_.Find(*change.Removed) == list_.Count())
        throw EChangeRefused(
            std::string(change.Added ? "Your edit was not saved: " : "Nothing was deleted: ") +
            Quoted(*change.Removed) + " is no longer in " + fileName_ +
            ". Another program, or another copy of this one, has changed the "
            "file, and the list now shows it as it is");
    if (change.Removed)
        change.RemovedCount = CountOf(*change.Removed);
    if (change.Added)
        change.AddedCount = CountOf(*change.Added);
    const std::size_t index = Apply(change, observer_);
    unsaved_.push_back(change);
    if (observer_)
        observer_->AboutToSave();
    const bool madeAgain = PutListInPlace(lock, patience);
    unsaved_.clear();
    history_.NoteOwnSave(list_.Text());
    reading_ = TReading::Whole;
    // Under the lock no other copy is saving, so a temporary file of ours left
    // in the folder belongs to a save that was killed.
    if (lock.Held())
        RemoveStrayTemporaryFiles(fileName_);
    return madeAgain && change.Added ? list_.Find(*change.Added) : index;
}

bool TWordListStore::PutListInPlace(const TFolderLock& lock, const TPatience& patience) {
    for (int round = 1;; ++round) {
        const TPutInPlace put = PutInPlace(fileName_, list_.Text(), stamp_, steps_);
        if (put.Done) {
            stamp_ = put.Written;
            return round > 1;
        }
        // Another program changed the file while this save was made, and its
        // version is back in place: the changes are made again to that.
        const TFollowing followed =
            round < kSaveRounds ? FollowLocked(patience.Left(), lock) : TFollowing::NotYet;
        if (followed == TFollowing::NotYet ||
            (reading_ != TReading::Whole && reading_ != TReading::Missing)) {
            TakeBackLastChange();
            if (followed != TFollowing::NotYet)
                RefuseUnlessReadWhole();
            throw EChangeRefused(BeingWrittenRefusal());
        }
    }
}

std::string TWordListStore::BeingWrittenRefusal() const {
    return "Nothing was changed: another program is writing " + fileName_ +
           " just now and has not finished. Try again in a moment";
}

TWordListStore::TFollowing TWordListStore::FollowFile() {
    const TFolderLock lock(SaveFolderOf(fileName_), milliseconds(0));
    NoteLock(lock);
    if (lock.Busy())
        return TFollowing::NotYet;
    return FollowLocked(milliseconds(0), lock);
}

TWordListStore::TFollowing TWordListStore::FollowLocked(milliseconds patience,
                                                        const TFolderLock& lock) {
    if (lock.Held())
        RecoverInterruptedRewrite(fileName_);
    const TFileStamp current = TFileStamp::OfFile(fileName_);
    // A file that was not read whole is tried again each time: it may have
    // become readable, or memory may have been freed, without any change the
    // stamp shows.
    const bool readAgain = reading_ == TReading::Unreadable || reading_ == TReading::Unfinished ||
                           reading_ == TReading::Changing;
    if (current == stamp_ && !readAgain)
        return TFollowing::UpToDate;
    if (!current.Exists) {
        // The file was removed: the list is all that is left of it, and stays.
        stamp_ = current;
        reading_ = TReading::Missing;
        return TFollowing::UpToDate;
    }
    std::optional<TFileReading> newer = ReadFrom(patience, false);
    if (!newer)
        return TFollowing::NotYet;
    if (newer->Reading == TReading::Unreadable || newer->Reading == TReading::Missing ||
        newer->Reading == TReading::Unfinished) {
        // The list keeps what it shows; only the reading and its reason change.
        reading_ = newer->Reading;
        stamp_ = newer->Stamp;
        unfinishedSize_ = newer->Stamp.Size;
        unfinishedKeptOldList_ = true;
        return TFollowing::UpToDate;
    }
    if (observer_)
        observer_->ListAboutToBeReplaced();
    // The old list goes before the new one is built, so that a large list is
    // never held twice.
    list_.Clear();
    Adopt(std::move(*newer));
    if (reading_ == TReading::Whole)
        history_.NoteTakenUp(list_.Text());
    try {
        if (reading_ != TReading::Unfinished)
            for (const TChange& change : unsaved_)
                ApplyAgain(change);
    } catch (const std::exception&) {
        FailReading();
    }
    if (observer_)
        observer_->ListReplaced();
    return TFollowing::Followed;
}

void TWordListStore::RefuseUnlessReadWhole() const {
    if (reading_ == TReading::Unreadable)
        throw EChangeRefused("Nothing was changed, and " + fileName_ +
                             " was left as it was: the file is there but cannot be read, and "
                             "saving the list would replace every term in it");
    if (reading_ == TReading::Cut)
        throw EChangeRefused("Nothing was changed, and " + fileName_ +
                             " was left as it was: the file holds a NUL byte after line " +
                             std::to_string(linesBeforeNul_) +
                             ", so only the lines before it could be read, and saving the list "
                             "would lose the rest");
    if (reading_ == TReading::Unfinished)
        throw EChangeRefused("Nothing was changed, and " + fileName_ +
                             " was left as it was: there is not enough memory to read the file "
                             "whole, and saving the list would lose the terms not read. Close "
                             "other programs and try again");
}

std::size_t TWordListStore::CountOf(std::string_view line) const {
    // Lines that the order takes for equal lie together; only the same bytes count.
    std::size_t count = 0;
    for (std::size_t at = list_.LowerBound(line), end = list_.SortedPosition(line); at < end; ++at)
        if (list_.Get(at) == line)
            ++count;
    return count;
}

std::size_t TWordListStore::Apply(const TChange& change, TWordListObserver* observer) {
    if (change.Removed) {
        if (const std::size_t at = list_.Find(*change.Removed); at < list_.Count()) {
            if (observer)
                observer->LineAboutToBeRemoved(at);
            list_.DeleteAt(at);
            if (observer)
                observer->LineRemoved();
        }
    }
    if (!change.Added)
        return list_.Count();
    const std::size_t index = list_.SortedPosition(*change.Added);
    if (observer)
        observer->LineAboutToBeInserted(index);
    list_.Add(*change.Added);
    if (observer)
        observer->LineInserted();
    return index;
}

void TWordListStore::ApplyAgain(const TChange& change) {
    TChange rest;
    if (change.Removed && CountOf(*change.Removed) >= change.RemovedCount)
        rest.Removed = change.Removed;
    if (change.Added && CountOf(*change.Added) <= change.AddedCount)
        rest.Added = change.Added;
    Apply(rest, nullptr);
}

void TWordListStore::TakeBackLastChange() {
    const TChange change = std::move(unsaved_.back());
    unsaved_.pop_back();
    // A list that could not be built holds no change to take back.
    if (reading_ != TReading::Unfinished || unfinishedKeptOldList_)
        Apply({change.Added, change.Removed}, observer_);
}

TWordListStore::TMergedCopies TWordListStore::MergeConflictCopies() {
    TMergedCopies outcome;
    const std::filesystem::path file =
        SaveFolderOf(fileName_) / std::filesystem::path(fileName_).filename();
    if (FindConflictCopies(file).empty())
        return outcome;
    const TPatience patience(kPatience);
    const TFolderLock lock(SaveFolderOf(fileName_), patience.Left());
    NoteLock(lock);
    if (lock.Busy() || FollowLocked(patience.Left(), lock) == TFollowing::NotYet) {
        outcome.LookAgainIn = std::chrono::seconds(1);
        return outcome;
    }
    // A file not read whole is never written over; a removed one is written
    // back by the next change, and merged into then.
    if (reading_ != TReading::Whole)
        return outcome;
    std::vector<std::pair<std::filesystem::path, TFileStamp>> merged;
    // Under the lock, the copies are looked for again: another copy of the
    // program may have merged some of them meanwhile.
    for (const TConflictCopy& copy : FindConflictCopies(file)) {
        // A copy left to another computer is still taken away once the list
        // holds all it brings: the other computer's merge has come in.
        const std::optional<std::chrono::seconds> turnLeft = TurnLeftToOthers(copy);
        TFileStamp stamp;
        if (MergeCopy(copy, turnLeft.has_value(), stamp, outcome))
            merged.emplace_back(copy.Path, stamp);
        else if (turnLeft && (!outcome.LookAgainIn || *turnLeft < *outcome.LookAgainIn))
            outcome.LookAgainIn = turnLeft;
    }
    if (merged.empty())
        return outcome;
    if (outcome.Added + outcome.Removed > 0) {
        const TPutInPlace put = PutInPlace(fileName_, list_.Text(), stamp_, steps_);
        if (!put.Done) {
            // Another program put its version in place meanwhile: the copies
            // stay, and are merged into that one in a moment.
            FollowLocked(patience.Left(), lock);
            outcome = {};
            outcome.LookAgainIn = std::chrono::seconds(0);
            return outcome;
        }
        stamp_ = put.Written;
        unsaved_.clear();
        history_.NoteOwnSave(list_.Text());
    }
    // A copy that cannot be removed is merged again next time, to no change.
    for (const auto& [path, stamp] : merged)
        if (std::error_code ignored; TFileStamp::OfFile(path.string()).SameContentAs(stamp))
            std::filesystem::remove(path, ignored);
    return outcome;
}

std::optional<std::chrono::seconds>
TWordListStore::TurnLeftToOthers(const TConflictCopy& copy) const {
    if (!history_.BaseFile())
        return std::nullopt;
    try {
        if (history_.IsOwnLastSave(TContentHash::OfFile(copy.Path.string())))
            return std::nullopt;
    } catch (const EFileError&) {
        return kOtherComputersTurn;
    }
    // The copy got its name when the sync tool made it here, or brought it.
    const TFileStamp stamp = TFileStamp::OfFile(copy.Path.string());
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto lain = std::chrono::duration_cast<std::chrono::seconds>(
        now - std::chrono::nanoseconds(stamp.ChangedNanoseconds));
    if (lain >= kOtherComputersTurn)
        return std::nullopt;
    return kOtherComputersTurn - lain;
}

bool TWordListStore::MergeCopy(const TConflictCopy& copy, bool onlyIfNothingNew,
                               TFileStamp& copyStamp, TMergedCopies& outcome) {
    const std::string copyFile = copy.Path.string();
    bool withBase = history_.BaseFile().has_value();
    const auto merge = [&](TLineSource& theirs) {
        std::optional<TFileLines> base;
        try {
            if (withBase)
                base.emplace(*history_.BaseFile());
        } catch (const EFileError&) {
            // A base that cannot be read is no base.
            withBase = false;
        }
        TTextLines ours(list_.Text());
        // The merge never holds more than both sides together; room reserved
        // and never written costs no memory.
        return MergeLines(base ? &*base : nullptr, ours, theirs,
                          list_.Text().size() + static_cast<std::size_t>(copyStamp.Size));
    };
    TMergedLines result;
    try {
        TFileLines theirs(copyFile);
        copyStamp = theirs.Stamp();
        try {
            result = merge(theirs);
        } catch (const ELinesOutOfOrder&) {
            // A copy written by hand or by another program need not be sorted:
            // it is read whole and sorted first, at the cost of holding it.
            const TFileContent content = ReadFileWithStamp(copyFile);
            if (FindFirstByte(content.Bytes, '\0') != std::string::npos ||
                !content.Stamp.SameContentAs(copyStamp))
                return false;
            TWordList sorted;
            sorted.LoadText(content.Bytes);
            TTextLines sortedLines(sorted.Text());
            result = merge(sortedLines);
        }
        if (theirs.Cut() || !TFileStamp::OfFile(copyFile).SameContentAs(copyStamp))
            return false;
    } catch (const EFileError&) {
        return false;
    } catch (const ELinesOutOfOrder&) {
        // Only a base that was not saved by this program can be out of order.
        return false;
    }
    if (onlyIfNothingNew && result.Added + result.Removed > 0)
        return false;
    if (observer_)
        observer_->ListAboutToBeReplaced();
    list_.Clear();
    bool built = true;
    try {
        list_.LoadText(std::move(result.Text));
    } catch (const std::exception&) {
        FailReading();
        built = false;
    }
    if (observer_)
        observer_->ListReplaced();
    if (!built)
        return false;
    ++outcome.Copies;
    outcome.NewestTime = DescribeCopyTime(copy.When);
    outcome.Added += result.Added;
    outcome.Removed += result.Removed;
    outcome.WithoutBase = outcome.WithoutBase || !withBase;
    return true;
}
