#include "speed/Parallel.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A text of several mebibytes is searched in pieces: the first occurrence is
// found wherever it lies, in the first piece, at a piece's edge or in the last
// byte, also where a later piece holds one too.
TEST(FindFirstByteTest, FindsTheFirstOccurrenceInAnyPiece) {
    const std::size_t size = 20 * 1024 * 1024;
    ASSERT_GT(PiecesFor(size), 1u);
    const std::size_t pieceSize = size / PiecesFor(size);
    const std::string none(size, 'a');
    EXPECT_EQ(FindFirstByte(none, '\0'), std::string_view::npos);
    EXPECT_EQ(FindFirstByte("", '\0'), std::string_view::npos);
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{17}, pieceSize - 1, pieceSize, 3 * pieceSize + 5, size - 1}) {
        std::string text = none;
        text[at] = '\0';
        if (at + pieceSize + 1 < size)
            text[at + pieceSize + 1] = '\0';
        EXPECT_EQ(FindFirstByte(text, '\0'), at);
    }
}

TEST(RunPartsTest, RunsEveryPartOnceAndPassesOnAFailure) {
    for (const std::size_t parts : {1u, 3u, 8u, 20u}) {
        std::vector<std::atomic<int>> runs(parts);
        RunParts(parts, [&](std::size_t part) { ++runs[part]; });
        for (std::size_t part = 0; part < parts; ++part)
            EXPECT_EQ(runs[part], 1) << parts << " parts, part " << part;
    }
    EXPECT_THROW(RunParts(4,
                          [](std::size_t part) {
                              if (part == 2)
                                  throw std::runtime_error("part 2");
                          }),
                 std::runtime_error);
    // The workers are free again after a failure.
    std::atomic<int> runs = 0;
    RunParts(4, [&](std::size_t) { ++runs; });
    EXPECT_EQ(runs, 4);
}

// The parts run at the same time, in a fresh process as much as later: each
// part waits for all the others to have begun.
TEST(RunPartsTest, RunsThePartsAtOnce) {
    // As many parts as the largest work is cut into: one for each core there is.
    const std::size_t parts = PartsFor(std::numeric_limits<std::size_t>::max());
    if (parts < 2)
        GTEST_SKIP() << "this process may use one core only";
    const auto together = [parts] {
        std::atomic<std::size_t> begun = 0;
        std::atomic<bool> allMet = true;
        RunParts(parts, [&](std::size_t) {
            ++begun;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (begun < parts && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            if (begun < parts)
                allMet = false;
        });
        return std::string(allMet ? "together" : "one after another");
    };
    EXPECT_EQ(InChild([&] { return together() + ", " + together(); }), "together, together");
    EXPECT_EQ(together(), "together");
}

} // namespace
