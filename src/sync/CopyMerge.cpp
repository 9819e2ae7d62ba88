#include "CopyMerge.h"

#include "files/FileError.h"
#include "files/TextFile.h"
#include "sync/ConflictCopies.h"
#include "sync/CopyUnion.h"
#include "sync/RecordRule.h"

#include <algorithm>
#include <system_error>

TMergedCopies TCopyMerge::MergeConflictCopies() {
    TMergedCopies outcome;
    const std::filesystem::path file = SaveTargetOf(store_.FileName());
    // A name a learner may have given a file of their own is only pointed out.
    for (const std::filesystem::path& path : FindOneDriveStyleCopies(file))
        outcome.Left.push_back({path.filename().string(), TLeftCopy::TWhy::MaybeOneDrive});
    if (FindConflictCopies(file).empty()) {
        TellEachOnce(outcome);
        return outcome;
    }
    std::vector<TMergedCopy> merged;
    using TRewritten = TWordListStore::TRewritten;
    switch (store_.RewriteNewest([&](TWordListStore::TRewrite& rewrite) {
        return MergeInto(rewrite, file, merged, outcome);
    })) {
    case TRewritten::NotYet:
        outcome.LookAgainIn = std::chrono::seconds(1);
        break;
    case TRewritten::NotReadWhole:
        // A file not read whole is never written over; a removed one is
        // written back by the next change, and merged into then. What was
        // merged before the list could not be built is not in the file.
        outcome.Copies = 0;
        outcome.NewestTime.clear();
        outcome.Added = 0;
        outcome.Removed = 0;
        outcome.TwoForms.clear();
        outcome.Undoable = false;
        break;
    case TRewritten::Superseded:
        // Another program put its version in place meanwhile: the copies stay,
        // and are merged into that one in a moment.
        outcome = {};
        outcome.LookAgainIn = std::chrono::seconds(0);
        break;
    case TRewritten::InPlace:
        // Every line of a merged copy is now in the file or recorded as
        // deleted, so the copy holds nothing more. One that cannot be removed
        // is merged again next time, to no change.
        for (const auto& [path, stamp] : merged)
            if (std::error_code ignored; TFileStamp::OfFile(path.string()).SameContentAs(stamp))
                std::filesystem::remove(path, ignored);
        break;
    }
    TellEachOnce(outcome);
    return outcome;
}

void TCopyMerge::TellEachOnce(TMergedCopies& outcome) {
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
}

bool TCopyMerge::MergeInto(TWordListStore::TRewrite& rewrite, const std::filesystem::path& file,
                           std::vector<TMergedCopy>& merged, TMergedCopies& outcome) const {
    // How often this computer held each line that a record names, before the
    // merge and once the versions are united, to count what the merge did
    // against what this computer had.
    struct TRecordedLine {
        std::string Line;
        std::size_t Before = 0;
        std::size_t United = 0;
    };
    std::vector<TRecordedLine> recorded;
    for (const auto& [line, newest] : rewrite.History().Lines())
        recorded.push_back({line, CountOf(rewrite.List(), line), 0});
    // Under the lock, the copies are looked for again: another copy of the
    // program may have merged some of them meanwhile.
    for (const TConflictCopy& copy : FindConflictCopies(file)) {
        TFileStamp stamp;
        const TCopyStep step = MergeCopy(rewrite, copy, stamp, outcome);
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
        return false;
    // The united versions hold every line either had: only the records take
    // anything out, or bring back what both had lost.
    for (TRecordedLine& line : recorded)
        line.United = CountOf(rewrite.List(), line.Line);
    // What the merge takes out of this computer's list is kept below, as a
    // whole; what the records take out of the united list is no part of it.
    rewrite.ApplyRecords();
    std::vector<std::string> takenOut;
    for (const TRecordedLine& line : recorded) {
        const std::size_t now = CountOf(rewrite.List(), line.Line);
        outcome.Added -= line.United - line.Before;
        if (now > line.Before)
            outcome.Added += now - line.Before;
        else if (now < line.Before) {
            outcome.Removed += line.Before - now;
            takenOut.push_back(line.Line);
        }
    }
    CountAgainstOwnCopy(rewrite, merged, outcome);
    outcome.TwoForms = TermsWithTwoForms(rewrite.List(), rewrite.History());
    if (!takenOut.empty()) {
        try {
            store_.MergeUndo().Keep(TWordListStore::NowMs(), outcome.NewestTime, takenOut);
            outcome.Undoable = UndoableMerge().has_value();
        } catch (const EFileError&) {
            // The terms taken out were deleted on a computer of the learner's,
            // as its record shows: the merge is made all the same, only it
            // cannot be undone here.
        }
    }
    return true;
}

TCopyMerge::TCopyStep TCopyMerge::MergeCopy(TWordListStore::TRewrite& rewrite,
                                            const TConflictCopy& copy, TFileStamp& copyStamp,
                                            TMergedCopies& outcome) {
    using TWhy = TLeftCopy::TWhy;
    TCopyUnion result = UniteWithCopy(rewrite.List().Text(), copy.Path);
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
    if (!rewrite.ReplaceList(std::move(united.Lines.Text), united.Lines.Added > 0))
        return {false, TWhy::TooLarge};
    ++outcome.Copies;
    outcome.NewestTime = DescribeCopyTime(copy.When);
    outcome.Added += united.Lines.Added;
    if (united.LastLineCut)
        return {true, TWhy::LastLineCut};
    return {true, std::nullopt};
}

// The sync tool may have taken this computer's own last version out of the
// name and kept it as a copy: then that version is what the learner last saw
// here, and what the merge did is counted against it.
void TCopyMerge::CountAgainstOwnCopy(const TWordListStore::TRewrite& rewrite,
                                     const std::vector<TMergedCopy>& merged,
                                     TMergedCopies& outcome) {
    const TFileStamp& own = rewrite.OwnVersion();
    for (const auto& [path, stamp] : merged) {
        if (!own.Exists || !stamp.SameContentAs(own))
            continue;
        try {
            const TLineDifference difference = DifferenceFromCopy(path, rewrite.List().Text());
            outcome.Removed = difference.OnlyInFirst;
            outcome.Added = difference.OnlyInSecond;
        } catch (const std::exception&) {
            // Counted against the list as the program held it, then.
        }
        return;
    }
}

std::optional<std::string> TCopyMerge::UndoableMerge() const {
    const std::optional<TMergeUndo::TKept> kept =
        store_.MergeUndo().Newest(TWordListStore::NowMs());
    if (!kept)
        return std::nullopt;
    return kept->CopyTime;
}

std::size_t TCopyMerge::UndoMerge() {
    const std::optional<TMergeUndo::TKept> kept =
        store_.MergeUndo().Newest(TWordListStore::NowMs());
    if (!kept)
        return 0;
    std::size_t putBack = 0;
    for (const std::string& line : kept->TakenOut) {
        // Put back already, by hand or by a merge undone on another computer.
        if (store_.List().Find(line) < store_.List().Count())
            continue;
        store_.Add(line);
        ++putBack;
    }
    store_.MergeUndo().Forget(*kept);
    return putBack;
}
