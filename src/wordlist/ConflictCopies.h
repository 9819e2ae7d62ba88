#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A copy of the word list that a file-sync tool put beside data.txt when two
// computers changed it while apart: it kept one version under the name and the
// other under a name of its own.
struct TConflictCopy {
    std::filesystem::path Path;
    // The digits of the date and time in the name, year first (YYYYMMDDhhmmss,
    // or fewer where the tool names only the day): the order in which the
    // copies came about.
    std::string When;
};

// The name under which each tool keeps such a copy of <stem><extension>, as the
// tools document it:
//   Syncthing  data.sync-conflict-20261221-060102-ABCDEFG.txt
//   Nextcloud  data (conflicted copy 2026-12-21 060102).txt
//   Dropbox    data (Alice's conflicted copy 2026-12-21).txt
// Gives the digits of the time it names, or nothing for another name.
std::optional<std::string> ConflictCopyTime(const std::string& name, const std::string& fileName);

// The conflict copies of the file that lie in its folder, oldest first.
std::vector<TConflictCopy> FindConflictCopies(const std::filesystem::path& file);

// The time of a copy as a learner reads it: "21 Dec 06:01", or "21 Dec" where
// the name gives only the day; empty where it gives none.
std::string DescribeCopyTime(const std::string& when);
