#include "WordListStore.h"

#include "ChangeRefused.h"
#include "FileError.h"
#include "FolderLock.h"
#include "LineScanner.h"
#include "TextFile.h"
#include "WordListObserver.h"

namespace {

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

} // namespace

TWordListStore::TWordListStore(std::string fileName) : fileName_(std::move(fileName)) {}

void TWordListStore::Load() {
    if (observer_)
        observer_->ListAboutToBeReplaced();
    list_.Clear();
    unsaved_.clear();
    Adopt(ReadFrom(fileName_));
    if (observer_)
        observer_->ListReplaced();
}

TWordListStore::TFileReading TWordListStore::ReadFrom(const std::string& fileName) {
    TFileReading result;
    try {
        TFileContent content = ReadFileWithStamp(fileName);
        const std::size_t nul = content.Bytes.find('\0');
        if (nul != std::string::npos) {
            result.Reading = TReading::Cut;
            result.LinesBeforeNul = CountLines(std::string_view(content.Bytes).substr(0, nul));
        } else {
            result.Reading = TReading::Whole;
        }
        result.Stamp = content.Stamp;
        result.Bytes = std::move(content.Bytes);
    } catch (const EFileError&) {
        result.Stamp = TFileStamp::OfFile(fileName);
        result.Reading = result.Stamp.Exists ? TReading::Unreadable : TReading::Missing;
    }
    return result;
}

void TWordListStore::Adopt(TFileReading reading) {
    reading_ = reading.Reading;
    stamp_ = reading.Stamp;
    linesBeforeNul_ = reading.LinesBeforeNul;
    list_.LoadText(std::move(reading.Bytes));
}

void TWordListStore::ThrowIfNotRead() const {
    if (reading_ == TReading::Missing || reading_ == TReading::Unreadable)
        throw EFileError::CannotOpen(fileName_);
}

std::optional<std::string> TWordListStore::CutWarning() const {
    if (reading_ != TReading::Cut)
        return std::nullopt;
    return "The word list stops after line " + std::to_string(linesBeforeNul_) + " of " +
           fileName_ +
           ": the file holds a NUL byte there, as a damaged file or one saved as UTF-16 does, "
           "and nothing behind it can be read. No change will be saved to " +
           fileName_ + " until the file is mended";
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
    const TFolderLock lock(SaveFolderOf(fileName_));
    if (lock.Busy())
        throw EChangeRefused("Nothing was changed: another copy of the program is saving " +
                             fileName_ + " and has not finished. Try again in a moment");
    FollowFile();
    RefuseUnlessReadWhole();
    if (change.Removed && list_.Find(*change.Removed) == list_.Count())
        throw EChangeRefused(
            std::string(change.Added ? "Your edit was not saved: " : "Nothing was deleted: ") +
            Quoted(*change.Removed) + " is no longer in " + fileName_ +
            ". Another program, or another copy of this one, has changed the "
            "file, and the list now shows it as it is");
    const std::size_t index = Apply(change, observer_);
    unsaved_.push_back(std::move(change));
    if (observer_)
        observer_->AboutToSave();

    ReplaceFileAtomically(fileName_, list_.Text());
    unsaved_.clear();
    stamp_ = TFileStamp::OfFile(fileName_);
    reading_ = TReading::Whole;
    // Under the lock no other copy is saving, so a temporary file left in the
    // folder belongs to a save that was killed.
    if (lock.Held())
        RemoveStrayTemporaryFiles(fileName_);
    return index;
}

bool TWordListStore::FollowFile() {
    const TFileStamp current = TFileStamp::OfFile(fileName_);
    // An unreadable file is tried again each time: it may have become readable
    // without any change the stamp shows.
    if (current == stamp_ && reading_ != TReading::Unreadable)
        return false;
    if (!current.Exists) {
        // The file was removed: the list is all that is left of it, and stays.
        stamp_ = current;
        reading_ = TReading::Missing;
        return false;
    }
    TFileReading newer = ReadFrom(fileName_);
    if (newer.Reading == TReading::Unreadable || newer.Reading == TReading::Missing) {
        stamp_ = newer.Stamp;
        reading_ = newer.Reading;
        return false;
    }
    if (observer_)
        observer_->ListAboutToBeReplaced();
    // The old list goes before the new one is built, so that a large list is
    // never held twice.
    list_.Clear();
    Adopt(std::move(newer));
    for (const TChange& change : unsaved_)
        Apply(change, nullptr);
    if (observer_)
        observer_->ListReplaced();
    return true;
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
