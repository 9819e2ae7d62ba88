#include "WordListStore.h"

#include "ChangeRefused.h"
#include "files/Clock.h"
#include "files/FileError.h"
#include "files/FolderLock.h"
#include "files/LineScanner.h"
#include "files/SettledFile.h"
#include "speed/Parallel.h"
#include "wordlist/WordListObserver.h"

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

std::size_t CountLines(std::string_view text) {
    TLineScanner scanner(text);
    std::string_view line;
    std::size_t breakLength = 0;
    std::size_t lines = 0;
    while (scanner.Next(line, breakLength))
        ++lines;
    return lines;
}

} // namespace

// What is left of the time one change may wait, for all it waits for.
class TWordListStore::TPatience final {
  public:
    explicit TPatience(milliseconds total) : giveUp_(TClock::Program().Now() + total) {}
    milliseconds Left() const {
        const auto left =
            std::chrono::duration_cast<milliseconds>(giveUp_ - TClock::Program().Now());
        return std::max(left, milliseconds(0));
    }

  private:
    TClock::TTime giveUp_;
};

TWordListStore::TWordListStore(std::string fileName)
    : fileName_(std::move(fileName)), record_(SaveFolderOf(fileName_), "") {}

void TWordListStore::SetSync(const TSyncPlace& place) {
    noting_ = !place.Device.empty();
    record_ = TChangeRecord(SaveFolderOf(fileName_), place.Device);
    undo_ = place.StateFolder ? TMergeUndo(*place.StateFolder / "merges") : TMergeUndo();
}

std::int64_t TWordListStore::NowMs() {
    return std::chrono::duration_cast<milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void TWordListStore::Load() {
    if (observer_)
        observer_->ListAboutToBeReplaced();
    list_.Clear();
    unsaved_.clear();
    {
        const auto lock = std::make_shared<const TFolderLock>(SaveFolderOf(fileName_), kPatience);
        NoteLock(*lock);
        if (lock->Held()) {
            RecoverInterruptedRewrite(fileName_);
            // Under the lock no other copy is saving, so a temporary file of
            // ours left in the folder belongs to a save that was killed.
            RemoveStrayTemporaryFiles(fileName_);
            record_.Files().RemoveStrayRewrite();
        }
        Adopt(*ReadFrom(kPatience, true));
        if (reading_ == TReading::Whole && ApplyRecordsToList(false, true) && lock->Held())
            SaveWhatTheRecordsChanged(lock);
        ownStamp_ = stamp_;
    }
    if (observer_)
        observer_->ListReplaced();
}

bool TWordListStore::ApplyRecordsToList(bool tellObserver, bool keepWhatGoes) {
    recordsSignature_ = record_.Signature();
    recordsApplied_ = {};
    if (recordsSignature_.empty())
        return false;
    try {
        recordsApplied_ =
            ApplyRecords(list_, record_.Read(NowMs()), record_.Files().Device(),
                         [&](std::string_view line, bool add) {
                             const std::string text(line);
                             Apply(add ? TChange{std::nullopt, text} : TChange{text, std::nullopt},
                                   tellObserver ? observer_ : nullptr);
                         });
    } catch (const std::exception&) {
        // Records that cannot be read or applied (for want of memory) leave
        // the list as the file has it.
        return false;
    }
    if (keepWhatGoes && !recordsApplied_.TakenOutLines.empty()) {
        try {
            undo_.Keep(NowMs(), "", recordsApplied_.TakenOutLines);
        } catch (const EFileError&) {
            // Taken out all the same, as a computer of the learner's deleted
            // them; only it cannot be undone here.
        }
    }
    const bool changed = recordsApplied_.PutBack + recordsApplied_.TakenOut > 0;
    listAheadOfFile_ = listAheadOfFile_ || changed;
    return changed;
}

std::vector<TChangeRecord::TChange>
TWordListStore::RecordsOf(std::span<const TUnsaved> changes) const {
    std::vector<TChangeRecord::TChange> noted;
    if (!noting_)
        return noted;
    for (const TUnsaved& unsaved : changes) {
        const TChange& change = unsaved.Change;
        if (change.Removed)
            noted.push_back({true, *change.Removed, CountOf(list_, *change.Removed), std::nullopt});
        if (change.Added)
            noted.push_back({false, *change.Added, CountOf(list_, *change.Added), change.Removed});
    }
    return noted;
}

void TWordListStore::NoteInRecord(const std::vector<TChangeRecord::TChange>& noted) {
    if (noted.empty())
        return;
    try {
        record_.Note(noted, NowMs());
    } catch (const EFileError&) {
        // The change is saved all the same: without its record, a merge keeps
        // the line a deletion took out, and loses nothing.
    }
    recordsSignature_ = record_.Signature();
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
    listAheadOfFile_ = false;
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

std::optional<TWordListStore::TReadingWarning> TWordListStore::ReadingWarning() const {
    if (reading_ != TReading::Cut && reading_ != TReading::Unfinished)
        return std::nullopt;
    return TReadingWarning{reading_, fileName_, linesBeforeNul_, unfinishedSize_,
                           unfinishedKeptOldList_};
}

bool TWordListStore::FolderUnreadableForLock() const {
    return folderUnreadable_;
}

void TWordListStore::Add(std::string_view line, TWhenSaved whenSaved) {
    Save({std::nullopt, std::string(line)}, std::move(whenSaved));
}

void TWordListStore::Delete(std::string_view line, TWhenSaved whenSaved) {
    Save({std::string(line), std::nullopt}, std::move(whenSaved));
}

void TWordListStore::Replace(std::string_view oldLine, std::string_view newLine,
                             TWhenSaved whenSaved) {
    Save({std::string(oldLine), std::string(newLine)}, std::move(whenSaved));
}

void TWordListStore::SaveInBackground(std::function<void()> wake) {
    wake_ = std::move(wake);
}

void TWordListStore::Save(TChange change, TWhenSaved whenSaved) {
    if (change.Added)
        TWordList::CheckStorable(*change.Added);
    if (save_.Running()) {
        // The lock is the running save's: the change is made to the list as it
        // now stands, the newest one, and saved once that save has ended.
        RefuseUnlessReadWhole();
        RefuseIfGone(change);
        MakeChange(std::move(change), std::move(whenSaved));
        return;
    }
    // A change of its own begins its rounds against other programs afresh.
    saveRound_ = 0;
    std::shared_ptr<const TFolderLock> lock = LockNewestFile();
    RefuseIfGone(change);
    MakeChange(std::move(change), std::move(whenSaved));
    StartSave(std::move(lock), unsaved_.size());
    if (!wake_)
        WaitForSaves();
}

void TWordListStore::RefuseIfGone(const TChange& change) const {
    if (change.Removed && list_.Find(*change.Removed) == list_.Count())
        throw EChangeRefused(EChangeRefused::TWhy::EntryGone, fileName_, *change.Removed,
                             change.Added.has_value());
}

void TWordListStore::MakeChange(TChange change, TWhenSaved whenSaved) {
    if (change.Removed)
        change.RemovedCount = CountOf(list_, *change.Removed);
    if (change.Added)
        change.AddedCount = CountOf(list_, *change.Added);
    Apply(change, observer_);
    unsaved_.push_back({std::move(change), std::move(whenSaved)});
}

// The save writes a copy of the list as it is now, which changes made
// meanwhile leave alone; the lock goes with it, and is let go when it ends.
void TWordListStore::StartSave(std::shared_ptr<const TFolderLock> lock, std::size_t changes) {
    changesInSave_ = changes;
    recordsOfSave_ = RecordsOf(std::span(unsaved_).first(changes));
    save_.Start(
        [fileName = fileName_, list = list_, stamp = stamp_, steps = steps_,
         lock = std::move(lock)] {
            const TPutInPlace put = PutInPlace(fileName, list.Parts(), stamp, steps);
            // Under the lock no other copy is saving, so a temporary file of
            // ours left in the folder belongs to a save that was killed.
            if (put.Done && lock->Held())
                RemoveStrayTemporaryFiles(fileName);
            return put;
        },
        wake_);
}

bool TWordListStore::Saving() const {
    return save_.Running();
}

void TWordListStore::FinishSaves() {
    if (save_.Ended())
        if (const std::exception_ptr untold = EndSave())
            std::rethrow_exception(untold);
}

void TWordListStore::WaitForSaves() {
    std::exception_ptr untold;
    while (save_.Running()) {
        save_.WaitFor(std::chrono::hours(24));
        if (std::exception_ptr failure = EndSave(); failure && !untold)
            untold = failure;
    }
    if (untold)
        std::rethrow_exception(untold);
}

bool TWordListStore::WaitForSavesFor(std::chrono::milliseconds time) const {
    return save_.WaitFor(time);
}

std::exception_ptr TWordListStore::EndSave() {
    const TBackgroundSave::TOutcome outcome = save_.Collect();
    std::vector<std::pair<TWhenSaved, std::exception_ptr>> outcomes;
    std::exception_ptr untold;
    const auto tell = [&](TUnsaved& change, std::exception_ptr failure) {
        change.Waiting = false;
        if (change.WhenSaved)
            outcomes.emplace_back(std::move(change.WhenSaved), failure);
        else if (failure && !untold)
            untold = failure;
        change.WhenSaved = nullptr;
    };
    if (outcome.Failure) {
        // The changes stay in the list, and go into the next save that
        // succeeds.
        saveRound_ = 0;
        for (std::size_t at = 0; at < changesInSave_; ++at)
            if (unsaved_[at].Waiting)
                tell(unsaved_[at], outcome.Failure);
    } else if (outcome.Put.Done) {
        saveRound_ = 0;
        stamp_ = outcome.Put.Written;
        // What the records alone changed is no version of this computer's own.
        if (changesInSave_ > 0)
            ownStamp_ = stamp_;
        listAheadOfFile_ = false;
        reading_ = TReading::Whole;
        NoteInRecord(recordsOfSave_);
        for (std::size_t at = 0; at < changesInSave_; ++at)
            if (unsaved_[at].Waiting)
                tell(unsaved_[at], nullptr);
        unsaved_.erase(unsaved_.begin(),
                       unsaved_.begin() + static_cast<std::ptrdiff_t>(changesInSave_));
    } else if (changesInSave_ > 0) {
        // Another program changed the file while this save was made, and its
        // version is back in place: the changes are made again to that.
        ++saveRound_;
    }
    changesInSave_ = 0;
    recordsOfSave_.clear();
    const bool changesWait = std::any_of(unsaved_.begin(), unsaved_.end(),
                                         [](const TUnsaved& change) { return change.Waiting; });
    if (changesWait) {
        try {
            StartNextSave();
        } catch (const EChangeRefused&) {
            // Every change that waits for this save is taken back, newest
            // first, and told why.
            const std::exception_ptr refusal = std::current_exception();
            while (!unsaved_.empty() && unsaved_.back().Waiting) {
                TUnsaved change = std::move(unsaved_.back());
                unsaved_.pop_back();
                TakeBack(change.Change);
                tell(change, refusal);
            }
        }
    }
    // Told last, when the store is ready for what a caller does next.
    for (auto& [whenSaved, failure] : outcomes)
        whenSaved(failure);
    return untold;
}

std::shared_ptr<const TFolderLock> TWordListStore::LockNewestFile() {
    const TPatience patience(kPatience);
    auto lock = std::make_shared<const TFolderLock>(SaveFolderOf(fileName_), patience.Left());
    NoteLock(*lock);
    if (lock->Busy())
        throw EChangeRefused(EChangeRefused::TWhy::AnotherCopySaving, fileName_);
    if (saveRound_ >= kSaveRounds || FollowLocked(patience.Left(), *lock) == TFollowing::NotYet)
        throw EChangeRefused(EChangeRefused::TWhy::AnotherProgramWriting, fileName_);
    RefuseUnlessReadWhole();
    return lock;
}

void TWordListStore::StartNextSave() {
    StartSave(LockNewestFile(), unsaved_.size());
}

TWordListStore::TFollowing TWordListStore::FollowFile() {
    // The running save holds the lock, and the newest version is its own.
    if (save_.Running())
        return TFollowing::NotYet;
    const auto lock = std::make_shared<const TFolderLock>(SaveFolderOf(fileName_), milliseconds(0));
    NoteLock(*lock);
    if (lock->Busy())
        return TFollowing::NotYet;
    TFollowing following = FollowLocked(milliseconds(0), *lock);
    if (following == TFollowing::UpToDate && reading_ == TReading::Whole &&
        record_.Signature() != recordsSignature_ && ApplyRecordsToList(true, true))
        following = TFollowing::Followed;
    // What the records changed in the list goes to the file at once, so that
    // every computer comes to the same file.
    if (listAheadOfFile_ && reading_ == TReading::Whole && lock->Held())
        SaveWhatTheRecordsChanged(lock);
    return following;
}

// A save like that of a change, with no change in it: the changes whose saves
// failed are in the list it writes, but stay to be noted and told by the next
// save of a change. Where it fails (a folder that may not be written, a full
// disk), no one is told: the list shows what the records say, and the next
// change that can be saved carries it.
void TWordListStore::SaveWhatTheRecordsChanged(std::shared_ptr<const TFolderLock> lock) {
    StartSave(std::move(lock), 0);
    if (!wake_)
        WaitForSaves();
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
    if (current == stamp_ && !readAgain && !SameStampMayHideAChange(current))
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
    recordsApplied_ = {};
    try {
        if (reading_ != TReading::Unfinished)
            for (const TUnsaved& unsaved : unsaved_)
                ApplyAgain(unsaved.Change);
        if (reading_ == TReading::Whole)
            ApplyRecordsToList(false, true);
    } catch (const std::exception&) {
        FailReading();
    }
    if (observer_)
        observer_->ListReplaced();
    return TFollowing::Followed;
}

// A file system that keeps its times to the second (FAT, ext4 with small
// inodes, some network file systems) shows a file written over in place within
// the same second, at the same size, with the very stamp it had: there only
// the bytes tell the versions apart.
bool TWordListStore::SameStampMayHideAChange(const TFileStamp& current) const {
    constexpr std::int64_t kSecond = 1'000'000'000;
    if (!current.Exists || current.ModifiedNanoseconds % kSecond != 0 ||
        current.ChangedNanoseconds % kSecond != 0)
        return false;
    try {
        const TFileContent content = ReadFileWithStamp(fileName_, steps_);
        return !(content.Stamp == current) || !list_.HasText(content.Bytes);
    } catch (const EFileError&) {
        return true;
    }
}

void TWordListStore::RefuseUnlessReadWhole() const {
    using TWhy = EChangeRefused::TWhy;
    if (reading_ == TReading::Unreadable)
        throw EChangeRefused(TWhy::FileUnreadable, fileName_);
    if (reading_ == TReading::Cut)
        throw EChangeRefused(TWhy::FileCutByNul, fileName_, {}, false, linesBeforeNul_);
    if (reading_ == TReading::Unfinished)
        throw EChangeRefused(TWhy::NotEnoughMemory, fileName_);
}

void TWordListStore::Apply(const TChange& change, TWordListObserver* observer) {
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
        return;
    if (observer)
        observer->LineAboutToBeInserted(list_.SortedPosition(*change.Added));
    list_.Add(*change.Added);
    if (observer)
        observer->LineInserted();
}

void TWordListStore::ApplyAgain(const TChange& change) {
    TChange rest;
    if (change.Removed && CountOf(list_, *change.Removed) >= change.RemovedCount)
        rest.Removed = change.Removed;
    if (change.Added && CountOf(list_, *change.Added) <= change.AddedCount)
        rest.Added = change.Added;
    Apply(rest, nullptr);
}

void TWordListStore::TakeBack(const TChange& change) {
    // A list that could not be built holds no change to take back.
    if (reading_ != TReading::Unfinished || unfinishedKeptOldList_)
        Apply({change.Added, change.Removed}, observer_);
}

TWordListStore::TRewritten
TWordListStore::RewriteNewest(const std::function<bool(TRewrite&)>& change) {
    // The running save holds the lock: the rewrite waits for its end.
    if (save_.Running())
        return TRewritten::NotYet;
    const TPatience patience(kPatience);
    const TFolderLock lock(SaveFolderOf(fileName_), patience.Left());
    NoteLock(lock);
    if (lock.Busy() || FollowLocked(patience.Left(), lock) == TFollowing::NotYet)
        return TRewritten::NotYet;
    if (reading_ != TReading::Whole)
        return TRewritten::NotReadWhole;
    TRewrite rewrite(*this);
    const bool changed = change(rewrite);
    // A list that could not be built holds no version of the file.
    if (reading_ != TReading::Whole)
        return TRewritten::NotReadWhole;
    if (!changed || (!listAheadOfFile_ && unsaved_.empty()))
        return TRewritten::InPlace;
    const TPutInPlace put = PutInPlace(fileName_, list_.Parts(), stamp_, steps_);
    if (!put.Done) {
        FollowLocked(patience.Left(), lock);
        return TRewritten::Superseded;
    }
    stamp_ = put.Written;
    ownStamp_ = stamp_;
    listAheadOfFile_ = false;
    // Changes whose own saves failed went into this one.
    NoteInRecord(RecordsOf(unsaved_));
    unsaved_.clear();
    return TRewritten::InPlace;
}

const TChangeHistory& TWordListStore::TRewrite::History() const {
    return store_.record_.Read(NowMs());
}

bool TWordListStore::TRewrite::ReplaceList(std::string text, bool addsLines) {
    if (store_.observer_)
        store_.observer_->ListAboutToBeReplaced();
    store_.list_.Clear();
    bool built = true;
    try {
        store_.list_.LoadText(std::move(text));
    } catch (const std::exception&) {
        store_.FailReading();
        built = false;
    }
    if (store_.observer_)
        store_.observer_->ListReplaced();
    store_.listAheadOfFile_ = store_.listAheadOfFile_ || (built && addsLines);
    return built;
}

void TWordListStore::TRewrite::ApplyRecords() {
    if (store_.observer_)
        store_.observer_->ListAboutToBeReplaced();
    store_.ApplyRecordsToList(false, false);
    if (store_.observer_)
        store_.observer_->ListReplaced();
}
