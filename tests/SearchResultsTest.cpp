/*
 * Checks that the hits of a search stay as they were while the list under them changes, and that
 * fast lookups agree with plain scans. The fixture joins a real file, a store and the results
 * observing it, so a change made through the store reaches the results by itself. The random test
 * has no store and tells the results of each change by hand, before making it. Searches and
 * type-ahead on a bare list are compared with row by row loops that serve as the expected answer.
 */
#include "wordlist/SearchResults.h"
#include "TemporaryFolder.h"
#include "store/WordListStore.h"
#include "wordlist/Collation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TLines = std::vector<std::string>;

TLines Lines(const TSearchResults& results) {
    TLines lines;
    for (std::size_t i = 0; i < results.Count(); ++i)
        lines.emplace_back(results.Get(i));
    return lines;
}

// Seven lines, rows 0 to 6, with equal twins at rows 0 and 1. The query "ca" hits all but "dog =
// perro", and "o" hits all seven; the expected lists below rest on this.
const std::string kWords = "cat = gato\r\ncat = gato\r\ncow = vaca\r\ndog = perro\r\n"
                           "goat = cabra\r\nhorse = caballo\r\nhouse = casa\r\n";

// A store over a file of its own whose changes the results follow, as the main
// window's results do.
class SearchResultsTest : public testing::Test {
  protected:
    // The file is moved back a minute before the load, so that the store has no reason to wait for
    // it to settle. The results start to observe only once the list is loaded.
    SearchResultsTest() {
        folder.Write("data.txt", kWords);
        folder.WrittenAWhileAgo("data.txt");
        store.Load();
        store.SetObserver(&results);
    }

    // The new file arrives already a minute old, so FollowFile can take it at once.
    void ReplaceOutside(const std::string& text) const { folder.ReplaceByRename("data.txt", text); }

    // The order of these three matters: the store takes its path from the folder, and the results
    // are built on the store's list.
    TTemporaryFolder folder;
    TWordListStore store{folder.File("data.txt")};
    TSearchResults results{store.List()};
};

// One row of the table: the query searched first, the change made after it, and the lines the
// results must still show. PrintTo makes a failure print the row's name instead of its raw bytes.
struct TChangeCase {
    const char* name;
    friend void PrintTo(const TChangeCase& row, std::ostream* out) { *out << row.name; }
    std::string query;
    std::function<void(TWordListStore&)> change;
    TLines shown;
};

class ResultsAfterAChangeTest : public SearchResultsTest,
                                public testing::WithParamInterface<TChangeCase> {};

TEST_P(ResultsAfterAChangeTest, ShowTheHitsOfTheSearchAsTheyWere) {
    results.Search(GetParam().query);
    GetParam().change(store);
    EXPECT_EQ(Lines(results), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ResultsAfterAChangeTest,
    testing::Values(TChangeCase{"NoChange",
                                "ca",
                                [](TWordListStore&) {},
                                {"cat = gato", "cat = gato", "cow = vaca", "goat = cabra",
                                 "horse = caballo", "house = casa"}},
                    TChangeCase{"AnAddThatHoldsTheQueryIsNoHit",
                                "ca",
                                [](TWordListStore& store) { store.Add("car = coche"); },
                                {"cat = gato", "cat = gato", "cow = vaca", "goat = cabra",
                                 "horse = caballo", "house = casa"}},
                    TChangeCase{"AddsBeforeBetweenAndAfterTheHits",
                                "o",
                                [](TWordListStore& store) {
                                    // These land before the first hit, between "dog" and "goat",
                                    // and after the last. The first moves every hit down a row;
                                    // "ant" and "dove" hold an "o" and must still not show up.
                                    store.Add("ant = hormiga");
                                    store.Add("dove = paloma");
                                    store.Add("zebra = cebra");
                                },
                                {"cat = gato", "cat = gato", "cow = vaca", "dog = perro",
                                 "goat = cabra", "horse = caballo", "house = casa"}},
                    TChangeCase{"ADeletedHitStaysInItsPlace",
                                "ca",
                                [](TWordListStore& store) { store.Delete("goat = cabra"); },
                                {"cat = gato", "cat = gato", "cow = vaca", "goat = cabra",
                                 "horse = caballo", "house = casa"}},
                    TChangeCase{"DeletingOneOfTwinHitsKeepsBoth",
                                "gato",
                                [](TWordListStore& store) { store.Delete("cat = gato"); },
                                {"cat = gato", "cat = gato"}},
                    TChangeCase{"DeletingBothTwinsKeepsBoth",
                                "gato",
                                [](TWordListStore& store) {
                                    // One call for each twin, so that in the end neither hit has a
                                    // line in the list.
                                    store.Delete("cat = gato");
                                    store.Delete("cat = gato");
                                },
                                {"cat = gato", "cat = gato"}},
                    TChangeCase{"DeletedNeighboursOfAHitAndTheLinesAround",
                                "o",
                                [](TWordListStore& store) {
                                    // Takes out neighbours on both sides of a hit, then adds "cow
                                    // = vaca" anew. The new line equals a deleted hit but is no
                                    // hit itself, so "cow" must show once, not twice.
                                    store.Delete("dog = perro");
                                    store.Delete("cow = vaca");
                                    store.Delete("cat = gato");
                                    store.Delete("goat = cabra");
                                    store.Add("cow = vaca");
                                    store.Delete("horse = caballo");
                                },
                                {"cat = gato", "cat = gato", "cow = vaca", "dog = perro",
                                 "goat = cabra", "horse = caballo", "house = casa"}},
                    TChangeCase{"AReplacedHitShowsItsOldLine",
                                "ca",
                                [](TWordListStore& store) {
                                    // The new line holds "ca" as well, so a result that merely
                                    // searched again would show it in place of the old one.
                                    store.Replace("horse = caballo", "horse = caballo(el)");
                                },
                                {"cat = gato", "cat = gato", "cow = vaca", "goat = cabra",
                                 "horse = caballo", "house = casa"}},
                    TChangeCase{"TheLinesAfterADeleteStillShowRight",
                                "house",
                                [](TWordListStore& store) {
                                    // Both deletes are above the only hit, which moves from row 6
                                    // to 5 and then to 4. A row number left at 6 would point past
                                    // the five lines that remain.
                                    store.Delete("cat = gato");
                                    store.Delete("dog = perro");
                                },
                                {"house = casa"}}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.name); });

TEST_F(SearchResultsTest, ANewerFileLeavesTheHitsAsTheyWere) {
    results.Search("ca");
    ReplaceOutside("ant = hormiga\r\nhouse = casa(la)\r\n");
    // An assertion that stops the test, as the checks below mean nothing unless the newer list was
    // taken in.
    ASSERT_EQ(store.FollowFile(), TWordListStore::TFollowing::Followed);
    const TLines before{"cat = gato",   "cat = gato",      "cow = vaca",
                        "goat = cabra", "horse = caballo", "house = casa"};
    EXPECT_EQ(Lines(results), before);
    // Changes to the newer list no longer touch them.
    store.Delete("ant = hormiga");
    store.Add("bat = murci\xE9lago");
    EXPECT_EQ(Lines(results), before);
    // The answer is a place among the six hits, where "horse" is number 4. The list itself has
    // only two lines by now.
    EXPECT_EQ(results.FindPrefix("h", 0), 4u);
}

TEST_F(SearchResultsTest, ANewSearchAndClearForgetWhatWasKept) {
    results.Search("ca");
    store.Delete("goat = cabra");
    results.Search("goat");
    // The deleted line was kept for the search before; a new search looks only at what the list
    // holds now.
    EXPECT_EQ(Lines(results), TLines{});
    results.Search("ca");
    results.Clear();
    EXPECT_EQ(results.Count(), 0u);
    // The line holds the last query, "ca", yet a cleared result must not pick it up.
    store.Add("cab = taxi");
    EXPECT_EQ(results.Count(), 0u);
}

// The hits are numbered 0 to 5, and "dog" is not among them, so deleting it only moves the rows of
// later hits.
TEST_F(SearchResultsTest, TypeAheadRunsOverTheHitsInTheirOrder) {
    results.Search("a");
    store.Delete("dog = perro");
    store.Delete("cow = vaca");
    // cat, cat, cow (gone, kept), goat, horse, house
    EXPECT_EQ(results.FindPrefix("c", 0), 0u);
    // Case does not count, and a hit whose line is gone from the list can still be found.
    EXPECT_EQ(results.FindPrefix("CO", 0), 2u);
    // The row the search starts from counts too.
    EXPECT_EQ(results.FindPrefix("h", 5), 5u);
    // From 3 on there is no "c", so the search goes round the end to the first "cat". With no
    // match at all, as below, the answer is the count.
    EXPECT_EQ(results.FindPrefix("c", 3), 0u);
    EXPECT_EQ(results.FindPrefix("d", 0), results.Count());
}

// The results of a search show the lines that held the query at the time of the
// search, in the same order, whatever the list goes through after it: adds,
// deletes of hits and of other lines, duplicates of hits, the first and last rows.
TEST(SearchResultsFollowTest, ShowTheHitsOfTheSearchAfterRandomChanges) {
    // A fixed seed gives the same rounds on each run, so a reported round and change can be
    // reproduced.
    std::mt19937 random(14);
    // Up to five characters drawn from six, so that empty lines, duplicates and hits come up
    // often.
    const auto randomLine = [&] {
        std::string line;
        for (std::size_t i = 0, length = random() % 6; i < length; ++i)
            line += "abAB \xE1"[random() % 6];
        return line;
    };
    for (int round = 0; round < 300; ++round) {
        TWordList list;
        std::string text;
        // Lists of a few lines and lists of a few hundred, which span several
        // words and blocks of the hits.
        for (std::size_t i = 0, count = random() % (round % 3 ? 12 : 400); i < count; ++i)
            text += randomLine() + "\r\n";
        list.LoadText(text);
        TSearchResults results(list);
        // Every seventh round searches for two characters, the others for one.
        const std::string query = round % 7 ? std::string(1, "abA"[random() % 3]) : "ab";
        results.Search(query);
        // The expected lines are copied before any change and never updated afterwards.
        TLines shown;
        for (std::size_t row = 0; row < list.Count(); ++row)
            if (list.Get(row).find(query) != std::string_view::npos)
                shown.emplace_back(list.Get(row));
        ASSERT_EQ(Lines(results), shown);
        for (int change = 0; change < 30; ++change) {
            // An empty list can only be added to; this also keeps the remainder by its count below
            // from dividing by zero.
            if (random() % 2 == 0 || list.Count() == 0) {
                // Half the time a line equal to one the list holds, a hit or not.
                const std::string line = list.Count() > 0 && random() % 2
                                             ? std::string(list.Get(random() % list.Count()))
                                             : randomLine() + query;
                // The position has to be worked out and reported before the add, while the rows
                // are still those the results know.
                results.LineAboutToBeInserted(list.SortedPosition(line));
                list.Add(line);
            } else {
                const std::size_t index = random() % list.Count();
                // Reported while the line is still in the list, since a hit's text can no longer
                // be read there after the delete.
                results.LineAboutToBeRemoved(index);
                list.DeleteAt(index);
            }
            ASSERT_EQ(Lines(results), shown) << "round " << round << ", change " << change;
        }
    }
}

// Lines in sorted order, many of them, so that a search runs in parts where
// the machine has the cores.
std::string ManyLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Both numbers are prime, so no word comes twice below i = 1000003. For i = 1 it is w7919;
        // for i = 127 the product 1005713 wraps to w5710.
        std::string word = std::to_string(i * 7919 % 1000003);
        text += "w" + word + " = p" + std::to_string(i % 97) + (i % 5 == 0 ? "(la)" : "") + "\r\n";
    }
    return text;
}

TEST(SearchTest, ALargeListSearchedInPartsFindsWhatOnePassFinds) {
    TWordList list;
    list.LoadText(ManyLines(200000));
    // From hits in every line (" = ") through one in five ("(la)") and one in 97 ("p96") down to
    // none: "w1000002" would first come up at i = 341332, beyond these 200000 lines.
    for (const std::string query : {"1", "p96", "w1000002", "(la)", " = ", "nothing"}) {
        std::vector<std::size_t> expected;
        for (std::size_t row = 0; row < list.Count(); ++row)
            if (list.Get(row).find(query) != std::string_view::npos)
                expected.push_back(row);
        // Compared as a sequence, so the hits must also come out in rising order, with none
        // doubled where parts meet.
        const TRowSet hits = list.Search(query);
        EXPECT_EQ(std::vector<std::size_t>(hits.begin(), hits.end()), expected) << query;
    }
}

TEST(TypeAheadTest, FindsWhatAScanRoundTheListFinds) {
    TWordList list;
    list.LoadText("\r\n0 = cero\r\nApple\r\napple\r\n\xC1rbol\r\nab\r\nabc\r\nb\r\nBe\r\n"
                  "\xE9l = he\r\nel\r\nzz\r\n\xFF\r\n");
    // Tries each row once from the start, going round the end, and gives the count when none
    // matches. It uses the program's own ComparePrefix, so this tests how rows are found, not how
    // letters compare.
    const auto scan = [&](std::string_view prefix, std::size_t start) {
        for (std::size_t step = 0; step < list.Count(); ++step) {
            const std::size_t row = (start + step) % list.Count();
            if (ComparePrefix(list.Get(row), prefix) == 0)
                return row;
        }
        return list.Count();
    };
    for (const std::string prefix : {"", "0", "a", "A", "\xE1", "ab", "ABC", "abcd", "ar", "b",
                                     "be", "e", "\xC9L", "z", "y", "\xFF", "q"})
        for (std::size_t start = 0; start < list.Count(); ++start)
            EXPECT_EQ(list.FindPrefix(prefix, start), scan(prefix, start))
                << "prefix \"" << prefix << "\" from " << start;
}

} // namespace
