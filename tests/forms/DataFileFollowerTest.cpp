/*
 * Changes the folder around data.txt and checks that the follower brings the store's list up to
 * date and signals it. The fixture loads the store, connects to the follower's signals and only
 * then starts it. Stepped time is in force throughout, so each round of an eventual check moves
 * the clock on and runs the timers due.
 */
#include "Eventually.h"

#include "../TemporaryFolder.h"
#include "ui/DataFileFollower.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kWords = "cat = gato\r\ndog = perro\r\nhouse = casa\r\n";

// The following of data.txt on its own, without a window, in stepped time.
class DataFileFollowerTest : public testing::Test {
  protected:
    DataFileFollowerTest() : store(folder.File("data.txt")) {
        folder.Write("data.txt", kWords);
        folder.WrittenAWhileAgo("data.txt");
        store.Load();
        QObject::connect(&follower, &TDataFileFollower::Notice,
                         [this](const std::string& text) { notices.push_back(text); });
        QObject::connect(&follower, &TDataFileFollower::Followed, [this] { ++followings; });
        follower.Start();
    }

    // Declared first, so the stepped clock is in force before the store and the follower are built
    // and until they are gone.
    const TSteppedTime steppedTime;
    TTemporaryFolder folder;
    TWordListStore store;
    TCopyMerge merge{store};
    TDataFileFollower follower{store, merge, nullptr};
    std::vector<std::string> notices;
    int followings = 0;
};

TEST_F(DataFileFollowerTest, AFilePutInPlaceIsFollowedOnceForAllItsNotices) {
    folder.ReplaceByRename("data.txt", "cat = gato\r\n");
    ASSERT_EVENTUALLY_EQ(followings, 1);
    EXPECT_EQ(store.List().Count(), 1u);
    EXPECT_TRUE(notices.empty());
    // The following runs again for a later change only.
    folder.ReplaceByRename("data.txt", kWords);
    ASSERT_EVENTUALLY_EQ(store.List().Count(), 3u);
    EXPECT_EQ(followings, 2);
}

TEST_F(DataFileFollowerTest, ACopyThatAppearsIsMergedAndTold) {
    folder.Write("data (conflicted copy 2026-12-21 071500).txt", kWords + "zebra = cebra\r\n");
    ASSERT_EVENTUALLY_EQ(store.List().Count(), 4u);
    EXPECT_FALSE(
        std::filesystem::exists(folder.File("data (conflicted copy 2026-12-21 071500).txt")));
    ASSERT_EQ(notices.size(), 1u);
    // Three of the copy's four lines are in the list already, so one term counts as added. The
    // time comes from the copy's name, where 071500 gives 07:15.
    EXPECT_EQ(notices[0],
              "1 term from your other computer was added (sync conflict of 21 Dec 07:15)");
}

} // namespace
