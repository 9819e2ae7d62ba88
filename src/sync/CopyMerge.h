#pragma once

#include "store/WordListStore.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TConflictCopy;

// A copy of the file that is left where it is, and why.
struct TLeftCopy {
    enum class TWhy {
        // A NUL byte in it, as a damaged file or one saved as UTF-16 has.
        NulByte,
        Unreadable,
        TooLarge,
        // Merged but for its last line, which was cut short; the copy stays.
        LastLineCut,
        // A name that OneDrive gives the other computer's version, and a
        // learner's own file may have: only pointed out.
        MaybeOneDrive,
    };
    std::string Name;
    TWhy Why;
    std::int64_t Size = 0;
};

// What merging the conflict copies came to.
struct TMergedCopies {
    // The copies merged and removed, the newest one's time as its name gives it
    // (DescribeCopyTime), and what the merge did to the list: counted against
    // what this computer held before.
    std::size_t Copies = 0;
    std::string NewestTime;
    std::size_t Added = 0;
    std::size_t Removed = 0;
    // Terms edited in two ways, whose forms are now both in the list.
    std::vector<TTwoForms> TwoForms;
    // What was taken out can be put back (UndoMerge).
    bool Undoable = false;
    // Copies not merged, each with its reason; each is told of once.
    std::vector<TLeftCopy> Left;
    // The file or the lock was busy: the copies are to be looked at again after
    // this long.
    std::optional<std::chrono::seconds> LookAgainIn;
};

// The merge of the conflict copies a sync tool leaves beside the store's file
// into the newest file, and its undoing. The merge keeps every line of both
// versions (CopyUnion.h) and then what the records of changes say
// (RecordRule.h), so that a line is only taken out where a record shows it
// deleted; what it takes out is kept for UndoMerge first (MergeUndo.h).
class TCopyMerge final {
  public:
    explicit TCopyMerge(TWordListStore& store) : store_(store) {}

    // Merges each conflict copy of the file (ConflictCopies.h) into the newest
    // file, oldest copy first, saves the result, and only then removes the
    // copies it merged. The last line of a copy that has no line break is cut
    // short, and is not taken. Works under the lock like every change, and
    // merges nothing into a file that was not read whole. A copy that cannot be
    // read whole, is too large for the memory there is, or changes meanwhile,
    // is left where it is, and so is one with a cut last line. Throws
    // EFileError "Cannot create file <name>" when the save fails; the copies
    // then stay.
    TMergedCopies MergeConflictCopies();

    // The newest merge that took terms out (or following the records of other
    // computers that did), within the time it can be undone: the time of its
    // copy as DescribeCopyTime gives it, empty where there was no copy.
    std::optional<std::string> UndoableMerge() const;
    // Puts back the terms the newest such merge took out, noted as added by
    // this computer, so that they stay; returns how many. Refused as any change.
    std::size_t UndoMerge();

  private:
    using TMergedCopy = std::pair<std::filesystem::path, TFileStamp>;
    // Merges the copies into the list that the store holds under its lock;
    // true where that is to be put in place.
    bool MergeInto(TWordListStore::TRewrite& rewrite, const std::filesystem::path& file,
                   std::vector<TMergedCopy>& merged, TMergedCopies& outcome) const;
    // How merging one copy into the list went: merged, or not, with the list as
    // it was; and why the copy stays, where it does. Neither merged nor left:
    // it changed while it was read, and is to be looked at again. A copy with a
    // cut last line is merged without that line, and stays.
    struct TCopyStep {
        bool Merged = false;
        std::optional<TLeftCopy::TWhy> Left;
    };
    static TCopyStep MergeCopy(TWordListStore::TRewrite& rewrite, const TConflictCopy& copy,
                               TFileStamp& copyStamp, TMergedCopies& outcome);
    static void CountAgainstOwnCopy(const TWordListStore::TRewrite& rewrite,
                                    const std::vector<TMergedCopy>& merged, TMergedCopies& outcome);
    // Leaves out each copy left, and each term kept in two forms, that was told
    // of before.
    void TellEachOnce(TMergedCopies& outcome);

    TWordListStore& store_;
    // The copies left and the terms in two forms already told of, so that each
    // is told of once while the program runs.
    std::vector<std::string> told_;
};
