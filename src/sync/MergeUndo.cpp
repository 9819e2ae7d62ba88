/*
 * Keeps the lines each merge took out in a file named by the merge's time in milliseconds, and
 * reads the newest one back. The file name alone decides age and order, so no index is needed.
 * Keep clears out expired files before writing, Newest passes over them, and Forget removes the
 * one undone, after which an earlier merge still within the time becomes the newest.
 */
#include "MergeUndo.h"

#include "files/FileError.h"
#include "files/TextFile.h"

#include <charconv>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The time in the file's name, or nothing unless the whole stem is a number that fits and the
// extension is .txt: "12a.txt" is passed over, so foreign files are neither removed nor read.
std::optional<std::int64_t> TimeOf(const fs::path& file) {
    const std::string name = file.stem().string();
    std::int64_t time = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), time);
    if (error != std::errc() || end != name.data() + name.size() || file.extension() != ".txt")
        return std::nullopt;
    return time;
}

} // namespace

void TMergeUndo::Keep(std::int64_t nowMs, const std::string& copyTime,
                      const std::vector<std::string>& takenOut) const {
    if (folder_.empty())
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error))
        if (const std::optional<std::int64_t> time = TimeOf(entry->path());
            time && nowMs - *time > kKeptMs)
            fs::remove(entry->path(), error);
    // An error here is not looked at: without the folder the write below fails, and that is what
    // the caller hears of.
    fs::create_directories(folder_, error);
    // The first line names the copy's time; the lines taken out follow it.
    std::string text = copyTime + "\n";
    for (const std::string& line : takenOut)
        text += line + "\n";
    ReplaceFileAtomically((folder_ / (std::to_string(nowMs) + ".txt")).string(), {text});
}

std::optional<TMergeUndo::TKept> TMergeUndo::Newest(std::int64_t nowMs) const {
    if (folder_.empty())
        return std::nullopt;
    std::optional<std::int64_t> newestTime;
    fs::path newest;
    std::error_code error;
    for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error))
        if (const std::optional<std::int64_t> time = TimeOf(entry->path());
            time && nowMs - *time <= kKeptMs && (!newestTime || *time > *newestTime)) {
            newestTime = time;
            newest = entry->path();
        }
    if (!newestTime)
        return std::nullopt;
    TKept kept{newest, {}, {}};
    try {
        const std::string text = ReadWholeFile(newest.string());
        std::size_t at = text.find('\n');
        if (at == std::string::npos)
            return std::nullopt;
        kept.CopyTime = text.substr(0, at);
        // Takes only lines ended by a line break, as Keep writes each of them; "t\na\nb" gives the
        // time t and the line a.
        for (++at; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            if (end == std::string::npos)
                break;
            kept.TakenOut.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    } catch (const EFileError&) {
        return std::nullopt;
    }
    return kept;
}

void TMergeUndo::Forget(const TKept& kept) const {
    std::error_code ignored;
    fs::remove(kept.File, ignored);
}
