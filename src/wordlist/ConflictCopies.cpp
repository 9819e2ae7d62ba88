/*
 * Recognises a sync tool's copies of a file by their names and lists them by the time each name
 * carries. FindConflictCopies walks the file's folder and hands each name to ConflictCopyTime,
 * which takes off the stem and extension and tries the rest first as Syncthing's form, then as the
 * bracketed one. The time travels as bare digits, year first, which serve both as sort key and as
 * input to DescribeCopyTime, so both rely on that layout.
 */
#include "ConflictCopies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace {

namespace fs = std::filesystem;

bool AllOf(std::string_view text, int (*test)(int)) {
    for (const char c : text)
        if (!test(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

// Syncthing: ".sync-conflict-20261221-060102-ABCDEF7" between the stem and the
// extension.
std::optional<std::string> SyncthingTime(std::string_view middle) {
    constexpr std::string_view kMark = ".sync-conflict-";
    if (!middle.starts_with(kMark))
        return std::nullopt;
    middle.remove_prefix(kMark.size());
    // Date, time and their two hyphens fill 16 characters, so 17 leaves at least one for the
    // ending. The size is tested first because the indexing behind it relies on it.
    if (middle.size() < 17 || middle[8] != '-' || middle[15] != '-' ||
        !AllOf(middle.substr(0, 8), std::isdigit) || !AllOf(middle.substr(9, 6), std::isdigit) ||
        !AllOf(middle.substr(16), std::isalnum))
        return std::nullopt;
    return std::string(middle.substr(0, 8)) + std::string(middle.substr(9, 6));
}

// Nextcloud and Dropbox: " (conflicted copy 2026-12-21 060102)" or " (Alice's
// conflicted copy 2026-12-21)", either perhaps numbered " (1)" behind.
std::optional<std::string> BracketedTime(std::string_view middle) {
    if (const std::size_t number = middle.rfind(" (");
        number != std::string_view::npos && number > 0 && middle.ends_with(")")) {
        const std::string_view digits = middle.substr(number + 2, middle.size() - number - 3);
        // The number is dropped only when another bracket closes right before it, so in "
        // (conflicted copy 2026-12-21) (1)" the last four characters go.
        if (!digits.empty() && AllOf(digits, std::isdigit) && middle[number - 1] == ')')
            middle = middle.substr(0, number);
    }
    if (!middle.starts_with(" (") || !middle.ends_with(")"))
        return std::nullopt;
    // A middle that passed the test above has at least three characters, so this length cannot
    // wrap below zero.
    const std::string_view words = middle.substr(2, middle.size() - 3);
    if (words.find_first_of("()") != std::string_view::npos)
        return std::nullopt;
    constexpr std::string_view kMark = "conflicted copy";
    std::size_t at = words.starts_with(kMark) ? 0 : words.find(" " + std::string(kMark));
    if (at == std::string_view::npos)
        return std::nullopt;
    // When the mark follows other words, at stands on the space before it, which is skipped too.
    at += words[at] == ' ' ? kMark.size() + 1 : kMark.size();
    if (at < words.size() && words[at] != ' ')
        return std::nullopt;
    // Digits are taken only from behind the mark, so those in a user's name stay out of the time.
    // A name with no date gives an empty string, which still counts as a copy.
    return DigitsOf(words.substr(at));
}

} // namespace

std::optional<std::string> ConflictCopyTime(const std::string& name, const std::string& fileName) {
    const fs::path file(fileName);
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    // Without the length test the stem and the extension could overlap in a short name and the
    // length below would wrap. It also turns away the file's own name.
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) ||
        !name.ends_with(extension))
        return std::nullopt;
    const std::string_view middle =
        std::string_view(name).substr(stem.size(), name.size() - stem.size() - extension.size());
    if (std::optional<std::string> when = SyncthingTime(middle))
        return when;
    return BracketedTime(middle);
}

std::vector<TConflictCopy> FindConflictCopies(const fs::path& file) {
    std::vector<TConflictCopy> copies;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    std::error_code error;
    // A folder that cannot be read gives an empty list, and an error on the way ends the walk with
    // the copies found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (const std::optional<std::string> when = ConflictCopyTime(name, fileName))
            if (std::error_code notRegular; entry->is_regular_file(notRegular))
                copies.push_back({entry->path(), *when});
    }
    // A time with only the day, "20261221", sorts before "20261221060102" of the same day. Equal
    // times fall back to the path, so the result does not depend on the folder's order.
    std::sort(copies.begin(), copies.end(), [](const TConflictCopy& a, const TConflictCopy& b) {
        return a.When != b.When ? a.When < b.When : a.Path < b.Path;
    });
    return copies;
}

std::string DescribeCopyTime(const std::string& when) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (when.size() < 8)
        return {};
    // std::stoi throws on text that is not a number, so the string must hold digits, as
    // ConflictCopyTime gives them.
    const int month = std::stoi(when.substr(4, 2));
    const int day = std::stoi(when.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    std::string text = std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)];
    // Twelve digits reach as far as the minutes; seconds are left out.
    if (when.size() >= 12)
        text += " " + when.substr(8, 2) + ":" + when.substr(10, 2);
    return text;
}
