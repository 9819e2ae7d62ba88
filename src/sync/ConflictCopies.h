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

// The names under which the tools keep such a copy of <stem><extension>, exactly
// as they document them, so that no file of the learner's is ever taken for one:
//   Syncthing           data.sync-conflict-20261221-060102-ABCDEF7.txt (a copy
//                       of a copy adds a second such mark)
//   Nextcloud, ownCloud data (conflicted copy 2026-12-21 060102).txt
//   older ownCloud      data_conflict-20261221-060102.txt
//   Dropbox             data (Alice's conflicted copy 2026-12-21).txt, perhaps
//                       numbered " (1)" behind
// Gives the digits of the time it names, or nothing for another name.
std::optional<std::string> ConflictCopyTime(const std::string& name, const std::string& fileName);

// Whether the name is the form OneDrive gives the other computer's version,
// data-COMPUTERNAME.txt: a form a learner's own file can have as well, so such a
// file is only ever pointed out, never merged.
bool LooksLikeOneDriveCopy(const std::string& name, const std::string& fileName);

// The conflict copies of the file that lie in its folder, oldest first.
std::vector<TConflictCopy> FindConflictCopies(const std::filesystem::path& file);
// The files in its folder that may be OneDrive's copies of it.
std::vector<std::filesystem::path> FindOneDriveStyleCopies(const std::filesystem::path& file);

// The time of a copy as a learner reads it: "21 Dec 06:01", or "21 Dec" where
// the name gives only the day; empty where it gives none.
std::string DescribeCopyTime(const std::string& when);
