#include "DataFileFollower.h"

#include "ClockTimer.h"
#include "HandlerBoundary.h"
#include "MessageBoxes.h"
#include "files/TextFile.h"
#include "ui/text/MergeNotice.h"
#include "ui/text/StoreTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

TDataFileFollower::TDataFileFollower(TWordListStore& store, TCopyMerge& merge, QObject* parent)
    : QObject(parent), store_(store), merge_(merge), watcher_(new QFileSystemWatcher(this)),
      followDelay_(new TClockTimer(this)), copiesDue_(new TClockTimer(this)) {
    connect(followDelay_, &TClockTimer::Due, this, [this] { Follow(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { FollowSoon(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { FollowSoon(); });
    connect(copiesDue_, &TClockTimer::Due, this, [this] { FollowSoon(); });
}

void TDataFileFollower::FollowSoon() {
    followDelay_->Start(kFollowDelay);
}

void TDataFileFollower::Start() {
    Watch();
    // A file still being written is read again once it has settled.
    if (store_.Reading() == TWordListStore::TReading::Changing)
        FollowSoon();
    const std::string recordsNotice = RecordsNotice(store_.RecordsApplied());
    Tell(recordsNotice);
    RunHandler([&] { MergeConflictCopies(recordsNotice); });
}

// The file is watched, and its folder, where a sync tool or an editor saves by
// putting a new file in its place, and the records of changes beside it.
void TDataFileFollower::Watch() {
    const QFileInfo file(QString::fromStdString(store_.FileName()));
    QStringList paths = {file.absoluteFilePath(), file.absolutePath()};
    const QString saveFolder =
        QDir(QString::fromStdString(SaveFolderOf(store_.FileName()).string())).absolutePath();
    if (!paths.contains(saveFolder))
        paths << saveFolder;
    // The records of changes that the other computers' copies keep, which a
    // sync tool brings in beside the file.
    const QDir records(QString::fromStdString(store_.RecordsFolder().string()));
    paths << records.absolutePath();
    for (const QFileInfo& record : records.entryInfoList(QDir::Files))
        paths << record.absoluteFilePath();
    for (const QString& path : paths)
        if (QFileInfo::exists(path) && !watcher_->files().contains(path) &&
            !watcher_->directories().contains(path))
            watcher_->addPath(path);
}

void TDataFileFollower::Follow() {
    RunHandler([this] {
        // A file put in the place of the old one is a new file to watch.
        Watch();
        const TWordListStore::TReading before = store_.Reading();
        const TWordListStore::TFollowing following = store_.FollowFile();
        if (following == TWordListStore::TFollowing::NotYet) {
            FollowSoon();
        } else {
            const std::string recordsNotice = following == TWordListStore::TFollowing::Followed
                                                  ? RecordsNotice(store_.RecordsApplied())
                                                  : "";
            Tell(recordsNotice);
            MergeConflictCopies(recordsNotice);
        }
        if (store_.Reading() == before)
            return;
        // A removed file is followed quietly: the list stays, and the next
        // change writes it back. A file being written is simply read again.
        if (const std::optional<TWordListStore::TReadingWarning> warning = store_.ReadingWarning())
            TMessageBoxes::ShowError(ReadingWarningText(*warning));
        else if (store_.Reading() == TWordListStore::TReading::Unreadable)
            store_.ThrowIfNotRead();
    });
    emit Followed();
}

void TDataFileFollower::MergeConflictCopies(const std::string& recordsNotice) {
    const TMergedCopies merged = merge_.MergeConflictCopies();
    if (merged.LookAgainIn)
        copiesDue_->Start(std::chrono::milliseconds(*merged.LookAgainIn) + kFollowDelay);
    // Told together, so that neither hides the other, the merge first.
    const std::string mergeNotice = MergeNotice(merged);
    if (!mergeNotice.empty())
        Tell(recordsNotice.empty() ? mergeNotice : mergeNotice + "; " + recordsNotice);
    emit UndoableChanged(merge_.UndoableMerge().has_value());
}

void TDataFileFollower::Tell(const std::string& text) {
    if (!text.empty())
        emit Notice(text);
}
