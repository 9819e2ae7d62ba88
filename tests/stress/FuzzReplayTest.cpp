#include "FuzzProperties.h"
#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TFuzzTarget {
    const char* name;
    // A row prints as its name, so that the test's name stays short and stable.
    friend void PrintTo(const TFuzzTarget& row, std::ostream* out) { *out << row.name; }
    std::string (*fault)(std::string_view input);
};

// Every input kept for a target: its seeds, and the inputs that once broke it.
// The names beginning with a dot only keep an empty folder in the repository.
std::vector<fs::path> KeptInputs(const std::string& folder) {
    std::vector<fs::path> inputs;
    if (!fs::is_directory(folder))
        return inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            inputs.push_back(entry.path());
    return inputs;
}

class FuzzReplayTest : public testing::TestWithParam<TFuzzTarget> {
  protected:
    static std::string Folder(const std::string& kind) {
        return std::string(QUELVANA_SOURCE_DIR) + "/fuzz/" + kind + "/" + GetParam().name;
    }

    static void ExpectEveryInputHolds(const std::vector<fs::path>& inputs) {
        for (const fs::path& input : inputs)
            EXPECT_EQ(GetParam().fault(ReadWholeFile(input.string())), "") << input;
    }
};

TEST_P(FuzzReplayTest, EverySeedHolds) {
    const std::vector<fs::path> seeds = KeptInputs(Folder("corpus"));
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << Folder("corpus");
    ExpectEveryInputHolds(seeds);
}

TEST_P(FuzzReplayTest, EveryInputThatOnceBrokeAPropertyHolds) {
    ExpectEveryInputHolds(KeptInputs(Folder("regressions")));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest,
                         testing::Values(TFuzzTarget{"entry_line", EntryLineFault},
                                         TFuzzTarget{"word_list", WordListFault}),
                         [](const testing::TestParamInfo<TFuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
