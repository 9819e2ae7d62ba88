#include "ConflictCopies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <regex>

namespace {

namespace fs = std::filesystem;

std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

std::string Escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

} // namespace

std::optional<std::string> ConflictCopyTime(const std::string& name, const std::string& fileName) {
    const fs::path file(fileName);
    const std::string stem = Escaped(file.stem().string());
    const std::string extension = Escaped(file.extension().string());
    const std::regex syncthing("^" + stem + R"(\.sync-conflict-(\d{8})-(\d{6})-[A-Za-z0-9]+)" +
                               extension + "$");
    // Nextcloud and Dropbox both put the words in brackets before the extension;
    // Dropbox adds whose copy it is, and either may number a second copy.
    const std::regex bracketed(
        "^" + stem + R"( \((?:[^()]* )?conflicted copy ([^()]*)\)( \(\d+\))?)" + extension + "$");
    std::smatch match;
    if (std::regex_match(name, match, syncthing))
        return match[1].str() + match[2].str();
    if (std::regex_match(name, match, bracketed))
        return DigitsOf(match[1].str());
    return std::nullopt;
}

std::vector<TConflictCopy> FindConflictCopies(const fs::path& file) {
    std::vector<TConflictCopy> copies;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (const std::optional<std::string> when = ConflictCopyTime(name, fileName))
            if (std::error_code notRegular; entry->is_regular_file(notRegular))
                copies.push_back({entry->path(), *when});
    }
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
    const int month = std::stoi(when.substr(4, 2));
    const int day = std::stoi(when.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    std::string text = std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)];
    if (when.size() >= 12)
        text += " " + when.substr(8, 2) + ":" + when.substr(10, 2);
    return text;
}
