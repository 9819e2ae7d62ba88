/*
 * Checks the wording of the one-line notices about merged copies of the word list. Small builders
 * fill a TMergedCopies, and a table pairs each with the exact sentence MergeNotice() must return,
 * including singular and plural, optional parts and the empty notice. RecordsNotice() is checked
 * separately, with counts given directly.
 */
#include "ui/text/MergeNotice.h"

#include <gtest/gtest.h>

namespace {

struct TNoticeCase {
    const char* name;
    friend void PrintTo(const TNoticeCase& row, std::ostream* out) { *out << row.name; }
    TMergedCopies merged;
    std::string notice;
};

// Leaves TwoForms, Undoable and Left at their defaults, so the notice has none of their clauses
// unless a caller fills them in.
TMergedCopies Merged(std::size_t copies, std::string newestTime, std::size_t added,
                     std::size_t removed) {
    TMergedCopies merged;
    merged.Copies = copies;
    merged.NewestTime = std::move(newestTime);
    merged.Added = added;
    merged.Removed = removed;
    return merged;
}

TMergedCopies WithTwoForms() {
    TMergedCopies merged = Merged(1, "5 Mar", 1, 0);
    // The first string is the entry before the edits, and the inner list holds the forms kept in
    // its place.
    merged.TwoForms = {{"cat = gato", {"cat = gata", "cat = gato(el)"}}};
    return merged;
}

TMergedCopies Undoable() {
    TMergedCopies merged = Merged(1, "5 Mar", 0, 1);
    // The hint about Undo merge depends on this flag and not on the number removed: the
    // OnlyTakenOut case removes two terms and has no hint.
    merged.Undoable = true;
    return merged;
}

// The number also serves as the count of added terms. With 1 the notice begins with the added
// term; with 0 that part and its time disappear and only the file left behind is named.
TMergedCopies WithALeftCopy(std::size_t copies) {
    TMergedCopies merged = Merged(copies, "5 Mar", copies, 0);
    merged.Left = {{"data (conflicted copy 2026-03-05 101500).txt", TLeftCopy::TWhy::Unreadable}};
    return merged;
}

class MergeNoticeTest : public testing::TestWithParam<TNoticeCase> {};

TEST_P(MergeNoticeTest, SaysInOneLineWhatCameInAndWhatWent) {
    EXPECT_EQ(MergeNotice(GetParam().merged), GetParam().notice);
}

// NothingNew and NothingToTell differ only in the number of copies: one copy without changes still
// gets a sentence, no copy gives an empty string. An empty time shortens the bracket to "(sync
// conflict)".
INSTANTIATE_TEST_SUITE_P(
    Notices, MergeNoticeTest,
    testing::Values(
        TNoticeCase{"TermsAdded", Merged(1, "21 Dec 06:01", 12, 0),
                    "12 terms from your other computer were added (sync conflict of 21 Dec 06:01)"},
        TNoticeCase{"OneTermAddedFromSeveralCopies", Merged(3, "21 Dec 06:01", 1, 0),
                    "1 term from your other computer was added (3 sync conflicts, the last of 21 "
                    "Dec 06:01)"},
        TNoticeCase{"AddedAndTakenOut", Merged(1, "5 Mar", 2, 1),
                    "2 terms from your other computer were added and 1 term deleted there was "
                    "taken out (sync conflict of 5 Mar)"},
        TNoticeCase{"OnlyTakenOut", Merged(1, "5 Mar", 0, 2),
                    "2 terms deleted on your other computer were taken out (sync conflict of 5 "
                    "Mar)"},
        TNoticeCase{"NothingNew", Merged(1, "", 0, 0),
                    "Your other computer's copy of the list held nothing new (sync conflict)"},
        TNoticeCase{"TwoFormsNamed", WithTwoForms(),
                    "1 term from your other computer was added (sync conflict of 5 Mar); \"cat = "
                    "gato\" was edited on both computers and is kept in 2 forms: \"cat = gata\" "
                    "and \"cat = gato(el)\""},
        TNoticeCase{"Undoable", Undoable(),
                    "1 term deleted on your other computer was taken out (sync conflict of 5 "
                    "Mar); File > Undo merge puts back what was taken out"},
        TNoticeCase{"ACopyLeftBesideAMerge", WithALeftCopy(1),
                    "1 term from your other computer was added (sync conflict of 5 Mar); data "
                    "(conflicted copy 2026-03-05 101500).txt was left as it is: it cannot be "
                    "read"},
        TNoticeCase{"OnlyACopyLeft", WithALeftCopy(0),
                    "data (conflicted copy 2026-03-05 101500).txt was left as it is: it cannot be "
                    "read"},
        TNoticeCase{"NothingToTell", Merged(0, "", 0, 0), ""}),
    [](const testing::TestParamInfo<TNoticeCase>& info) { return std::string(info.param.name); });

TEST(RecordsNoticeTest, SaysWhoseRecordsDidWhat) {
    EXPECT_EQ(RecordsNotice({}), "");
    EXPECT_EQ(RecordsNotice({1, 0, 0, {}}),
              "1 term added on one of your computers is kept, though the newest data.txt did not "
              "hold it yet");
    // The second number is the total taken out and the third the part of it deleted here, so 3 and
    // 1 read as 3 - 1 = 2 terms from another computer and 1 from this one.
    EXPECT_EQ(RecordsNotice({0, 3, 1, {}}),
              "2 terms deleted on another computer were taken out; 1 term deleted here was taken "
              "out again: the newest data.txt still held it; File > Undo merge puts them back");
}

} // namespace
