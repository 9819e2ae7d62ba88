#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The terms that merges of conflict copies took out, kept on this computer
// (outside the synced folder) for a week and more, so that the learner can put
// them back: one file a merge, <state>/merges/<time>.txt, a line each.
class TMergeUndo final {
  public:
    // How long a merge can be undone.
    static constexpr std::int64_t kKeptMs = 8LL * 24 * 60 * 60 * 1000;

    // No folder: nothing is kept, and no merge can be undone.
    TMergeUndo() = default;
    explicit TMergeUndo(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Keeps the lines a merge took out; throws EFileError when they cannot be
    // kept, so that the merge is not made. Merges older than the kept time go.
    void Keep(std::int64_t nowMs, const std::string& copyTime,
              const std::vector<std::string>& takenOut) const;

    struct TKept {
        std::filesystem::path File;
        std::string CopyTime;
        std::vector<std::string> TakenOut;
    };
    // The newest merge that can still be undone.
    std::optional<TKept> Newest(std::int64_t nowMs) const;
    // That merge is undone: it is forgotten.
    void Forget(const TKept& kept) const;

  private:
    std::filesystem::path folder_;
};
