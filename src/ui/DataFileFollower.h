#pragma once

#include "store/WordListStore.h"
#include "sync/CopyMerge.h"

#include <QObject>

#include <chrono>
#include <string>

class QFileSystemWatcher;
class TClockTimer;

// Follows data.txt while the program runs: watches the file, its folder and the
// records of changes beside it, gathers the several notices that one
// replacement of the file gives into one following of the store, merges the
// conflict copies a sync tool leaves, and looks again where a file was still
// being written or a copy could not be merged yet. What the learner is to be
// told comes out as signals; errors are shown as every handler's are.
class TDataFileFollower final : public QObject {
    Q_OBJECT

  public:
    TDataFileFollower(TWordListStore& store, TCopyMerge& merge, QObject* parent);

    // Begins following the file the store has just read: tells what the
    // records did at the reading, merges the copies, and reads a file that was
    // still being written again once it has settled.
    void Start();

  signals:
    // A line for the status line: what following the file and merging did.
    void Notice(const std::string& text);
    // Whether a merge can be undone now.
    void UndoableChanged(bool undoable);
    // A following has run to its end: the list is what the file, the records
    // and the copies make it.
    void Followed();

  private:
    // Gathers the several notices that one replacement of the file gives.
    static constexpr std::chrono::milliseconds kFollowDelay{100};

    void Watch();
    // Follows the file once the notices have stopped coming for kFollowDelay.
    void FollowSoon();
    void Follow();
    // Merges the copies and tells of it, after what the records did just before.
    void MergeConflictCopies(const std::string& recordsNotice);
    void Tell(const std::string& text);

    TWordListStore& store_;
    TCopyMerge& merge_;
    QFileSystemWatcher* watcher_;
    // Both wait by the program's clock, which a test can move on.
    TClockTimer* followDelay_;
    // A copy that could not be merged yet is looked at again.
    TClockTimer* copiesDue_;
};
