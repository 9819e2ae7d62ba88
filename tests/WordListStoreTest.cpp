#include "ChildProcess.h"
#include "TemporaryFolder.h"
#include "wordlist/ChangeRefused.h"
#include "wordlist/FileError.h"
#include "wordlist/WordListStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kCatAndDog = "cat = gato\r\ndog = perro\r\n";

// What a change came to: "saved", or the message of its refusal or failure.
std::string Outcome(const std::function<void()>& change) {
    try {
        change();
    } catch (const EChangeRefused& refusal) {
        return std::string("refused: ") + refusal.what();
    } catch (const EFileError& error) {
        return error.what();
    }
    return "saved";
}

class WordListStoreTest : public testing::Test {
  protected:
    WordListStoreTest() { fs::permissions(folder.Path(), fs::perms::all); }

    TWordListStore Loaded(const std::string& text) {
        folder.Write("data.txt", text);
        TWordListStore store(DataFile());
        store.Load();
        return store;
    }
    std::string DataFile() const { return folder.File("data.txt"); }
    std::string DataText() const { return folder.Read("data.txt"); }
    // Another program puts a new file in the place of data.txt, as sync tools
    // and most editors save.
    void ReplaceOutside(const std::string& text) const {
        folder.Write("data.txt.new", text);
        fs::rename(folder.File("data.txt.new"), DataFile());
    }
    // Another program writes data.txt over in place.
    void RewriteOutside(const std::string& text) const { folder.Write("data.txt", text); }

    TTemporaryFolder folder;
};

struct TOutsideChangeCase {
    const char* name;
    friend void PrintTo(const TOutsideChangeCase& row, std::ostream* out) { *out << row.name; }
    bool inPlace;
    std::string outside;
    std::function<void(TWordListStore&)> change;
    // How the outcome begins: a refusal goes on to say why.
    std::string outcome;
    std::string file;
};

class OutsideChangeTest : public WordListStoreTest,
                          public testing::WithParamInterface<TOutsideChangeCase> {};

// The store was loaded with the cat and the dog; then another program changed
// data.txt; then the user makes one change.
TEST_P(OutsideChangeTest, TheChangeIsMadeToTheNewestFile) {
    const TOutsideChangeCase& row = GetParam();
    TWordListStore store = Loaded(kCatAndDog);
    if (row.inPlace)
        RewriteOutside(row.outside);
    else
        ReplaceOutside(row.outside);
    const std::string outcome = Outcome([&] { row.change(store); });
    EXPECT_TRUE(outcome.starts_with(row.outcome)) << outcome;
    EXPECT_EQ(DataText(), row.file);
    EXPECT_EQ(store.List().Text(), row.file) << "the list shows the file as it now is";
}

const std::string kWithBird = "bird = p\xE1jaro\r\n" + kCatAndDog;
const std::string kWithoutDog = "cat = gato\r\n";
const std::string kGone = " is no longer in ";

INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChangeTest,
    testing::Values(
        TOutsideChangeCase{"AddKeepsTheOutsideTerm", false, kWithBird,
                           [](TWordListStore& s) { s.Add("eel = anguila"); }, "saved",
                           kWithBird + "eel = anguila\r\n"},
        TOutsideChangeCase{"AddAfterAnEditInPlace", true, kWithBird,
                           [](TWordListStore& s) { s.Add("eel = anguila"); }, "saved",
                           kWithBird + "eel = anguila\r\n"},
        TOutsideChangeCase{"DeleteFindsTheEntryByItsText", false, kWithBird,
                           [](TWordListStore& s) { s.Delete("dog = perro"); }, "saved",
                           "bird = p\xE1jaro\r\ncat = gato\r\n"},
        TOutsideChangeCase{"ReplaceFindsTheEntryByItsText", false, kWithBird,
                           [](TWordListStore& s) { s.Replace("cat = gato", "cat = gata"); },
                           "saved", "bird = p\xE1jaro\r\ncat = gata\r\ndog = perro\r\n"},
        TOutsideChangeCase{"DeleteOfAGoneEntryIsRefused", false, kWithoutDog,
                           [](TWordListStore& s) { s.Delete("dog = perro"); },
                           "refused: Nothing was deleted: \"dog = perro\"" + kGone, kWithoutDog},
        TOutsideChangeCase{"ReplaceOfAGoneEntryIsRefused", false, kWithoutDog,
                           [](TWordListStore& s) { s.Replace("dog = perro", "dog = can"); },
                           "refused: Your edit was not saved: \"dog = perro\"" + kGone,
                           kWithoutDog}),
    [](const testing::TestParamInfo<TOutsideChangeCase>& info) {
        return std::string(info.param.name);
    });

struct TNotReadWholeCase {
    const char* name;
    friend void PrintTo(const TNotReadWholeCase& row, std::ostream* out) { *out << row.name; }
    std::string file;
    fs::perms mode;
    TWordListStore::TReading reading;
    std::size_t lines;
};

class NotReadWholeTest : public WordListStoreTest,
                         public testing::WithParamInterface<TNotReadWholeCase> {};

std::string Utf16(const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (const char c : ascii)
        text.append(1, c).append(1, '\0');
    return text;
}

// Neither an add nor a delete may write over a file that was read in part or
// not at all; the file stays as it was, byte for byte.
TEST_P(NotReadWholeTest, EveryChangeIsRefusedAndTheFileKept) {
    const TNotReadWholeCase& row = GetParam();
    folder.Write("data.txt", row.file);
    fs::permissions(DataFile(), row.mode);
    const std::string outcome = InChild([&] {
        // Root reads any file: the unreadable one must be tried as another user.
        BecomeNobodyIfRoot();
        TWordListStore store(DataFile());
        store.Load();
        std::string seen = std::to_string(static_cast<int>(store.Reading())) + " " +
                           std::to_string(store.List().Count());
        for (const auto& change : {std::function<void()>([&] { store.Add("eel = anguila"); }),
                                   std::function<void()>([&] { store.Delete("cat = gato"); })})
            seen += " " + Outcome(change).substr(0, 8);
        return seen;
    });
    EXPECT_EQ(outcome, std::to_string(static_cast<int>(row.reading)) + " " +
                           std::to_string(row.lines) + " refused: refused:");
    fs::permissions(DataFile(), fs::perms::owner_all);
    EXPECT_EQ(DataText(), row.file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotReadWholeTest,
    testing::Values(
        TNotReadWholeCase{"NulLeftByACrash", kCatAndDog + std::string(4096, '\0') + "fox = zorro\r\n",
                          fs::perms(0644), TWordListStore::TReading::Cut, 2},
        TNotReadWholeCase{"Utf16FromAnotherEditor", Utf16(kCatAndDog), fs::perms(0644),
                          TWordListStore::TReading::Cut, 1},
        TNotReadWholeCase{"Unreadable", kCatAndDog, fs::perms(0200),
                          TWordListStore::TReading::Unreadable, 0}),
    [](const testing::TestParamInfo<TNotReadWholeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(WordListStoreTest, ACutFileIsNamedWhereItStopsAndAMendedOneIsTakenUp) {
    TWordListStore store = Loaded(kCatAndDog + std::string("\0fox = zorro\r\n", 14));
    ASSERT_TRUE(store.CutWarning());
    EXPECT_NE(store.CutWarning()->find("stops after line 2 of " + DataFile()), std::string::npos)
        << *store.CutWarning();
    EXPECT_NO_THROW(store.ThrowIfNotRead()) << "the lines before the NUL are shown";

    ReplaceOutside(kCatAndDog + "fox = zorro\r\n");
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\ndog = perro\r\neel = anguila\r\nfox = zorro\r\n");
    EXPECT_FALSE(store.CutWarning());
}

TEST_F(WordListStoreTest, AMissingFileIsCreatedByTheFirstChange) {
    TWordListStore store(DataFile());
    store.Load();
    EXPECT_THROW(store.ThrowIfNotRead(), EFileError);
    folder.Write(".data.txt.Ab12Cd", "left by a save that was killed");
    EXPECT_EQ(Outcome([&] { store.Add("cat = gato"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\n");
    EXPECT_FALSE(fs::exists(folder.File(".data.txt.Ab12Cd")))
        << "under the lock no save is running, so a temporary file is a stray";
}

// A change whose save failed stays in the list, and the next save that works
// carries it, even onto a file that another program has changed meanwhile.
TEST_F(WordListStoreTest, AChangeWhoseSaveFailedGoesIntoTheNextSave) {
    TWordListStore store = Loaded(kCatAndDog);
    fs::permissions(DataFile(), fs::perms(0444));
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "Cannot create file " + DataFile());
    EXPECT_EQ(store.List().Count(), 3u);
    EXPECT_EQ(DataText(), kCatAndDog);

    ReplaceOutside(kWithBird);
    EXPECT_TRUE(store.FollowFile());
    EXPECT_EQ(store.List().Count(), 4u) << "the unsaved term stays in view";
    EXPECT_EQ(Outcome([&] { store.Delete("cat = gato"); }), "saved");
    EXPECT_EQ(DataText(), "bird = p\xE1jaro\r\ndog = perro\r\neel = anguila\r\n");
}

TEST_F(WordListStoreTest, FollowsTheFileAndKeepsTheListWhenTheFileIsRemoved) {
    TWordListStore store = Loaded(kCatAndDog);
    EXPECT_FALSE(store.FollowFile()) << "nothing has changed";
    RewriteOutside(kWithoutDog);
    EXPECT_TRUE(store.FollowFile());
    EXPECT_EQ(store.List().Text(), kWithoutDog);

    fs::remove(DataFile());
    EXPECT_FALSE(store.FollowFile());
    EXPECT_EQ(store.List().Text(), kWithoutDog) << "the list is all that is left of the file";
    EXPECT_EQ(Outcome([&] { store.Add("eel = anguila"); }), "saved");
    EXPECT_EQ(DataText(), "cat = gato\r\neel = anguila\r\n");
}

} // namespace
