#include "WordListStore.h"

#include "ChangeRefused.h"
#include "files/Clock.h"
#include "files/FileError.h"
#include "files/FolderLock.h"
#include "files/LineScanner.h"
#include "files/SettledFile.h"
#include "speed/Parallel.h"
#include "sync/ConflictCopies.h"
#include "sync/CopyUnion.h"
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
        const TFolderLock lock(SaveFolderOf(fileName_), kPatience);
        NoteLock(lock);
        if (lock.Held()) {
            RecoverInterruptedRewrite(fileName_);
            // Under the lock no other copy is saving, so a temporary file of
            // ours left in the folder belongs to a save that was killed.
            RemoveStrayTemporaryFiles(fileName_);
            record_.Files().RemoveStrayRewrite();
        }
        Adopt(*ReadFrom(kPatience, true));
        if (reading_ == TReading::Whole && ApplyRecordsToList(false, true) && lock.Held())
            SaveWhatTheRecordsChanged();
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

void TWordListStore::NoteInRecord(const TChange& change) {
    if (!noting_)
        return;
    std::vector<TChangeRecord::TChange> noted;
    if (change.Removed)
        noted.push_back({true, *change.Removed, CountOf(list_, *change.Removed), std::nullopt});
    if (change.Added)
        noted.push_back({false, *change.Added, CountOf(list_, *change.Added), change.Removed});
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
        throw EChangeRefused(EChangeRefused::TWhy::AnotherCopySaving, fileName_);
    if (FollowLocked(patience.Left(), lock) == TFollowing::NotYet)
        throw EChangeRefused(EChangeRefused::TWhy::AnotherProgramWriting, fileName_);
    RefuseUnlessReadWhole();
    if (change.Removed && list_.Find(*change.Removed) == list_.Count())
        throw EChangeRefused(EChangeRefused::TWhy::EntryGone, fileName_, *change.Removed,
                             change.Added.has_value());
    if (change.Removed)
        change.RemovedCount = CountOf(list_, *change.Removed);
    if (change.Added)
        change.AddedCount = CountOf(list_, *change.Added);
    const std::size_t index = Apply(change, observer_);
    unsaved_.push_back(change);
    if (observer_)
        observer_->AboutToSave();
    const bool madeAgain = PutListInPlace(lock, patience);
    // Every change this save carries, the ones whose own saves failed too.
    for (const TChange& saved : unsaved_)
        NoteInRecord(saved);
    unsaved_.clear();
    reading_ = TReading::Whole;
    // Under the lock no other copy is saving, so a temporary file of ours left
    // in the folder belongs to a save that was killed.
    if (lock.Held())
        RemoveStrayTemporaryFiles(fileName_);
    return madeAgain && change.Added ? list_.Find(*change.Added) : index;
}

bool TWordListStore::PutListInPlace(const TFolderLock& lock, const TPatience& patience) {
    for (int round = 1;; ++round) {
        const TPutInPlace put = PutInPlace(fileName_, list_.Parts(), stamp_, steps_);
        if (put.Done) {
            stamp_ = ownStamp_ = put.Written;
            listAheadOfFile_ = false;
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
            throw EChangeRefused(EChangeRefused::TWhy::AnotherProgramWriting, fileName_);
        }
    }
}

TWordListStore::TFollowing TWordListStore::FollowFile() {
    const TFolderLock lock(SaveFolderOf(fileName_), milliseconds(0));
    NoteLock(lock);
    if (lock.Busy())
        return TFollowing::NotYet;
    TFollowing following = FollowLocked(milliseconds(0), lock);
    if (following == TFollowing::UpToDate && reading_ == TReading::Whole &&
        record_.Signature() != recordsSignature_ && ApplyRecordsToList(true, true))
        following = TFollowing::Followed;
    // What the records changed in the list goes to the file at once, so that
    // every computer comes to the same file.
    if (listAheadOfFile_ && reading_ == TReading::Whole && lock.Held())
        SaveWhatTheRecordsChanged();
    return following;
}

void TWordListStore::SaveWhatTheRecordsChanged() {
    try {
        if (const TPutInPlace put = PutInPlace(fileName_, list_.Parts(), stamp_, steps_); put.Done) {
            stamp_ = put.Written;
            listAheadOfFile_ = false;
        }
    } catch (const EFileError&) {
        // A folder that may not be written, or a full disk: the list shows what
        // the records say, and the next change that can be saved carries it.
    }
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
            for (const TChange& change : unsaved_)
                ApplyAgain(change);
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
        return !(content.Stamp == current) || content.Bytes != list_.Text();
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
    if (change.Removed && CountOf(list_, *change.Removed) >= change.RemovedCount)
        rest.Removed = change.Removed;
    if (change.Added && CountOf(list_, *change.Added) <= change.AddedCount)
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
    const std::filesystem::path file = SaveTargetOf(fileName_);
    // A name a learner may have given a file of their own is only pointed out.
    for (const std::filesystem::path& path : FindOneDriveStyleCopies(file))
        outcome.Left.push_back({path.filename().string(), TLeftCopy::TWhy::MaybeOneDrive});
    if (!FindConflictCopies(file).empty())
        MergeCopiesLocked(file, outcome);
    // Each copy left, and each term kept in two forms, is told of once while
    // the program runs.
    const auto toldBefore = [this](std::string told) {
        if (std::find(told_.begin(), told_.end(), told) != told_.end())
            return true;
        told_.push_back(std::move(told));
        return false;
    };
    std::erase_if(outcome.Left, [&](const TLeftCopy& left) {
        return toldBefore("left\n" + left.Name + "\n" + std::to_string(static_cast<int>(left.Why)));
    });
    std::erase_if(outcome.TwoForms,
                  [&](const TTwoForms& term) { return toldBefore("forms\n" + term.Edited); });
    return outcome;
}

void TWordListStore::MergeCopiesLocked(const std::filesystem::path& file, TMergedCopies& outcome) {
    const TPatience patience(kPatience);
    const TFolderLock lock(SaveFolderOf(fileName_), patience.Left());
    NoteLock(lock);
    if (lock.Busy() || FollowLocked(patience.Left(), lock) == TFollowing::NotYet) {
        outcome.LookAgainIn = std::chrono::seconds(1);
        return;
    }
    // A file not read whole is never written over; a removed one is written
    // back by the next change, and merged into then.
    if (reading_ != TReading::Whole)
        return;
    // How often this computer held each line that a record names, before the
    // merge and once the versions are united, to count what the merge did
    // against what this computer had.
    struct TRecordedLine {
        std::string Line;
        std::size_t Before = 0;
        std::size_t United = 0;
    };
    std::vector<TRecordedLine> recorded;
    for (const auto& [line, newest] : record_.Read(NowMs()).Lines())
        recorded.push_back({line, CountOf(list_, line), 0});
    std::vector<std::pair<std::filesystem::path, TFileStamp>> merged;
    // Under the lock, the copies are looked for again: another copy of the
    // program may have merged some of them meanwhile.
    for (const TConflictCopy& copy : FindConflictCopies(file)) {
        TFileStamp stamp;
        const TCopyStep step = MergeCopy(copy, stamp, outcome);
        if (step.Merged && !step.Left)
            merged.emplace_back(copy.Path, stamp);
        if (step.Left)
            outcome.Left.push_back({copy.Path.filename().string(), *step.Left,
                                    TFileStamp::OfFile(copy.Path.string()).Size});
        if (!step.Merged && !step.Left)
            // The copy changed while it was read: it is still being written.
            outcome.LookAgainIn = std::chrono::seconds(1);
    }
    if (outcome.Copies == 0)
        return;
    // The united versions hold every line either had: only the records take
    // anything out, or bring back what both had lost.
    for (TRecordedLine& line : recorded)
        line.United = CountOf(list_, line.Line);
    if (observer_)
        observer_->ListAboutToBeReplaced();
    // What the merge takes out of this computer's list is kept below, as a
    // whole; what the records take out of the united list is no part of it.
    ApplyRecordsToList(false, false);
    if (observer_)
        observer_->ListReplaced();
    std::vector<std::string> takenOut;
    for (const TRecordedLine& line : recorded) {
        const std::size_t now = CountOf(list_, line.Line);
        outcome.Added -= line.United - line.Before;
        if (now > line.Before)
            outcome.Added += now - line.Before;
        else if (now < line.Before) {
            outcome.Removed += line.Before - now;
            takenOut.push_back(line.Line);
        }
    }
    CountAgainstOwnCopy(merged, outcome);
    outcome.TwoForms = TermsWithTwoForms(list_, record_.Read(NowMs()));
    if (listAheadOfFile_ || !unsaved_.empty()) {
        if (!takenOut.empty()) {
            try {
                undo_.Keep(NowMs(), outcome.NewestTime, takenOut);
                outcome.Undoable = UndoableMerge().has_value();
            } catch (const EFileError&) {
                // The terms taken out were deleted on a computer of the
                // learner's, as its record shows: the merge is made all the
                // same, only it cannot be undone here.
            }
        }
        const TPutInPlace put = PutInPlace(fileName_, list_.Parts(), stamp_, steps_);
        if (!put.Done) {
            // Another program put its version in place meanwhile: the copies
            // stay, and are merged into that one in a moment.
            FollowLocked(patience.Left(), lock);
            outcome = {};
            outcome.LookAgainIn = std::chrono::seconds(0);
            return;
        }
        stamp_ = put.Written;
        ownStamp_ = stamp_;
        listAheadOfFile_ = false;
        // Changes whose own saves failed went into this one.
        for (const TChange& saved : unsaved_)
            NoteInRecord(saved);
        unsaved_.clear();
    }
    // Every line of a merged copy is now in the file or recorded as deleted,
    // so the copy holds nothing more. One that cannot be removed is merged
    // again next time, to no change.
    for (const auto& [path, stamp] : merged)
        if (std::error_code ignored; TFileStamp::OfFile(path.string()).SameContentAs(stamp))
            std::filesystem::remove(path, ignored);
}

TWordListStore::TCopyStep TWordListStore::MergeCopy(const TConflictCopy& copy,
                                                    TFileStamp& copyStamp, TMergedCopies& outcome) {
    using TWhy = TLeftCopy::TWhy;
    TCopyUnion result = UniteWithCopy(list_.Text(), copy.Path);
    if (std::holds_alternative<TCopyChanging>(result))
        return {};
    if (const auto* refused = std::get_if<TCopyRefused>(&result)) {
        switch (refused->Why) {
        case TCopyRefused::TWhy::NulByte:
            return {false, TWhy::NulByte};
        case TCopyRefused::TWhy::Unreadable:
            return {false, TWhy::Unreadable};
        case TCopyRefused::TWhy::TooLarge:
            return {false, TWhy::TooLarge};
        }
    }
    TCopyUnited& united = std::get<TCopyUnited>(result);
    copyStamp = united.CopyStamp;
    if (observer_)
        observer_->ListAboutToBeReplaced();
    list_.Clear();
    bool built = true;
    try {
        list_.LoadText(std::move(united.Lines.Text));
    } catch (const std::exception&) {
        FailReading();
        built = false;
    }
    if (observer_)
        observer_->ListReplaced();
    if (!built)
        return {false, TWhy::TooLarge};
    ++outcome.Copies;
    outcome.NewestTime = DescribeCopyTime(copy.When);
    outcome.Added += united.Lines.Added;
    listAheadOfFile_ = listAheadOfFile_ || united.Lines.Added > 0;
    if (united.LastLineCut)
        return {true, TWhy::LastLineCut};
    return {true, std::nullopt};
}

// The sync tool may have taken this computer's own last version out of the
// name and kept it as a copy: then that version is what the learner last saw
// here, and what the merge did is counted against it.
void TWordListStore::CountAgainstOwnCopy(
    const std::vector<std::pair<std::filesystem::path, TFileStamp>>& merged,
    TMergedCopies& outcome) const {
    for (const auto& [path, stamp] : merged) {
        if (!ownStamp_.Exists || !stamp.SameContentAs(ownStamp_))
            continue;
        try {
            const TLineDifference difference = DifferenceFromCopy(path, list_.Text());
            outcome.Removed = difference.OnlyInFirst;
            outcome.Added = difference.OnlyInSecond;
        } catch (const std::exception&) {
            // Counted against the list as the program held it, then.
        }
        return;
    }
}

std::optional<std::string> TWordListStore::UndoableMerge() const {
    const std::optional<TMergeUndo::TKept> kept = undo_.Newest(NowMs());
    if (!kept)
        return std::nullopt;
    return kept->CopyTime;
}

std::size_t TWordListStore::UndoMerge() {
    const std::optional<TMergeUndo::TKept> kept = undo_.Newest(NowMs());
    if (!kept)
        return 0;
    std::size_t putBack = 0;
    for (const std::string& line : kept->TakenOut) {
        // Put back already, by hand or by a merge undone on another computer.
        if (list_.Find(line) < list_.Count())
            continue;
        Add(line);
        ++putBack;
    }
    undo_.Forget(*kept);
    return putBack;
}
