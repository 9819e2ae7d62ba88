/*
 * Finds the copies that sync tools leave beside a file when two versions clash, going by their
 * names. Each regular file in the folder has its name cut down to the text between the stem and
 * the extension of the original, and that text is offered to one parser per naming scheme. A
 * parser must use up the whole text to match, and hands back the digits of the date and time as
 * one string, year first, so that comparing strings compares times. Names in the OneDrive style
 * carry no time, so a separate, looser test finds them.
 */
#include "ConflictCopies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <optional>
#include <string_view>

namespace {

namespace fs = std::filesystem;

bool Digits(std::string_view text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// Takes the text off the front of the rest when it stands there.
bool Take(std::string_view& rest, std::string_view text) {
    // A failed match leaves the rest as it was, but pieces taken earlier in a chain stay taken, so
    // a parser gives up at its first failure.
    if (!rest.starts_with(text))
        return false;
    rest.remove_prefix(text.size());
    return true;
}

// Takes count digits off the front of the rest.
bool TakeDigits(std::string_view& rest, std::size_t count, std::string& digits) {
    if (rest.size() < count || !Digits(rest.substr(0, count), count))
        return false;
    // Appending lets several calls build one string: 2026, 12, 21 and 060102 become
    // "20261221060102".
    digits += rest.substr(0, count);
    rest.remove_prefix(count);
    return true;
}

// Syncthing: ".sync-conflict-20261221-060102-ABCDEF7" between the stem and the
// extension, once or, for a copy of a copy, more often; the last names the time.
std::optional<std::string> SyncthingTime(std::string_view middle) {
    std::optional<std::string> when;
    while (!middle.empty()) {
        std::string digits;
        if (!Take(middle, ".sync-conflict-") || !TakeDigits(middle, 8, digits) ||
            !Take(middle, "-") || !TakeDigits(middle, 6, digits) || !Take(middle, "-") ||
            middle.size() < 7)
            return std::nullopt;
        for (const char c : middle.substr(0, 7))
            if (!std::isupper(static_cast<unsigned char>(c)) &&
                !std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
        middle.remove_prefix(7);
        // Each round replaces the time of the round before, so the last suffix wins.
        when = digits;
    }
    return when;
}

// Nextcloud and ownCloud: " (conflicted copy 2026-12-21 060102)".
std::optional<std::string> NextcloudTime(std::string_view middle) {
    std::string digits;
    // The pieces are taken strictly from left to right, since || stops at the first that fails;
    // their order here is their order in the name.
    if (!Take(middle, " (conflicted copy ") || !TakeDigits(middle, 4, digits) ||
        !Take(middle, "-") || !TakeDigits(middle, 2, digits) || !Take(middle, "-") ||
        !TakeDigits(middle, 2, digits) || !Take(middle, " ") || !TakeDigits(middle, 6, digits) ||
        middle != ")")
        return std::nullopt;
    return digits;
}

// Older ownCloud: "_conflict-20261221-060102".
std::optional<std::string> OwnCloudTime(std::string_view middle) {
    std::string digits;
    if (!Take(middle, "_conflict-") || !TakeDigits(middle, 8, digits) || !Take(middle, "-") ||
        !TakeDigits(middle, 6, digits) || !middle.empty())
        return std::nullopt;
    return digits;
}

// Dropbox: " (Alice's conflicted copy 2026-12-21)", perhaps followed by " (1)";
// the apostrophe may be the typographic one.
std::optional<std::string> DropboxTime(std::string_view middle) {
    // Cuts a trailing " (1)" so that the date's own bracket ends the text. The bracket before it
    // must be closed: without a number, the last " (" is the one at position 0 and nothing is cut.
    // The length test refuses " ()", which Digits would accept as zero digits.
    if (middle.ends_with(")")) {
        const std::size_t number = middle.rfind(" (");
        if (number != std::string_view::npos && number > 0 && middle[number - 1] == ')' &&
            Digits(middle.substr(number + 2, middle.size() - number - 3),
                   middle.size() - number - 3) &&
            middle.size() - number > 3)
            middle = middle.substr(0, number);
    }
    if (!Take(middle, " ("))
        return std::nullopt;
    constexpr std::string_view kMark = " conflicted copy ";
    const std::size_t mark = middle.find(kMark);
    if (mark == std::string_view::npos)
        return std::nullopt;
    const std::string_view owner = middle.substr(0, mark);
    if (owner.find_first_of("()") != std::string_view::npos ||
        !(owner.ends_with("'s") || owner.ends_with("\xE2\x80\x99s")) || owner.size() < 3)
        return std::nullopt;
    // This form has a date only, so the result is 8 digits long where the other parsers give 14.
    middle.remove_prefix(mark + kMark.size());
    std::string digits;
    if (!TakeDigits(middle, 4, digits) || !Take(middle, "-") || !TakeDigits(middle, 2, digits) ||
        !Take(middle, "-") || !TakeDigits(middle, 2, digits) || middle != ")")
        return std::nullopt;
    return digits;
}

// The part of the name between the file's stem and its extension.
std::optional<std::string_view> Middle(const std::string& name, const std::string& fileName) {
    const fs::path file(fileName);
    const std::string stem = file.stem().string();
    const std::string extension = file.extension().string();
    // The name must be longer than stem and extension together: this rules out the file itself and
    // keeps the two from overlapping. The view returned points into name, which must outlive it.
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) ||
        !name.ends_with(extension))
        return std::nullopt;
    return std::string_view(name).substr(stem.size(), name.size() - stem.size() - extension.size());
}

// Callers name TFound themselves, as it cannot be deduced from a lambda. A folder that cannot be
// opened gives an empty list, and an error midway ends the walk with what was found so far.
template <typename TFound>
std::vector<TFound> FilesOfFolder(
    const fs::path& file,
    const std::function<std::optional<TFound>(const fs::path&, const std::string&)>& pick) {
    std::vector<TFound> found;
    // A bare "data.txt" has an empty parent path, which cannot be iterated, so "." stands in.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (std::error_code notRegular; !entry->is_regular_file(notRegular))
            continue;
        if (std::optional<TFound> one = pick(entry->path(), fileName))
            found.push_back(std::move(*one));
    }
    return found;
}

} // namespace

std::optional<std::string> ConflictCopyTime(const std::string& name, const std::string& fileName) {
    const std::optional<std::string_view> middle = Middle(name, fileName);
    if (!middle)
        return std::nullopt;
    // No text fits two of these schemes, so their order does not affect the result.
    for (const auto& timeOf : {SyncthingTime, NextcloudTime, OwnCloudTime, DropboxTime})
        if (std::optional<std::string> when = timeOf(*middle))
            return when;
    return std::nullopt;
}

// Accepts "data-DESKTOP1.txt" but neither "data-2.txt", which has no letter, nor
// "data-backup.txt", which has small ones. "data-OLD.txt" passes too, so a match is a hint and no
// proof.
bool LooksLikeOneDriveCopy(const std::string& name, const std::string& fileName) {
    std::optional<std::string_view> middle = Middle(name, fileName);
    if (!middle || !Take(*middle, "-") || middle->empty() || middle->size() > 15)
        return false;
    bool letter = false;
    for (const char c : *middle) {
        letter = letter || std::isupper(static_cast<unsigned char>(c));
        if (!std::isupper(static_cast<unsigned char>(c)) &&
            !std::isdigit(static_cast<unsigned char>(c)) && c != '-')
            return false;
    }
    return letter;
}

std::vector<TConflictCopy> FindConflictCopies(const fs::path& file) {
    std::vector<TConflictCopy> copies = FilesOfFolder<TConflictCopy>(
        file,
        [](const fs::path& path, const std::string& fileName) -> std::optional<TConflictCopy> {
            if (const std::optional<std::string> when =
                    ConflictCopyTime(path.filename().string(), fileName))
                return TConflictCopy{path, *when};
            return std::nullopt;
        });
    std::sort(copies.begin(), copies.end(), [](const TConflictCopy& a, const TConflictCopy& b) {
        // Oldest first. A date without a time is a prefix of the timed strings of its day and so
        // sorts before them; the path settles ties, so the order does not depend on the folder's.
        return a.When != b.When ? a.When < b.When : a.Path < b.Path;
    });
    return copies;
}

std::vector<fs::path> FindOneDriveStyleCopies(const fs::path& file) {
    std::vector<fs::path> copies = FilesOfFolder<fs::path>(
        file, [](const fs::path& path, const std::string& fileName) -> std::optional<fs::path> {
            if (LooksLikeOneDriveCopy(path.filename().string(), fileName))
                return path;
            return std::nullopt;
        });
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Turns "20261221060102" into "21 Dec 06:01" and "20261221" into "21 Dec". The text must be
// digits, as ConflictCopyTime returns them, because std::stoi throws on other input.
std::string DescribeCopyTime(const std::string& when) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (when.size() < 8)
        return {};
    const int month = std::stoi(when.substr(4, 2));
    const int day = std::stoi(when.substr(6, 2));
    // The parsers check for digits, not ranges, so month 13 can arrive here; the test also keeps
    // the index within kMonths.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    std::string text = std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)];
    if (when.size() >= 12)
        text += " " + when.substr(8, 2) + ":" + when.substr(10, 2);
    return text;
}
