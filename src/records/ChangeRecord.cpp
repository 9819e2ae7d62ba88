#include "ChangeRecord.h"

#include "files/FileError.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// This computer's file is rewritten with only its newest record of each line
// once it has grown past this many bytes.
constexpr std::uintmax_t kCompactAbove = 1 << 20;

bool ParseCount(const std::string& text, std::size_t& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Of two records of one line, whether the second is the newer: the later time,
// and of two at the same moment the one of the larger device name, so that every
// computer comes to the same answer.
bool Newer(const TLineEvent& known, const TLineEvent& other) {
    if (other.TimeMs != known.TimeMs)
        return other.TimeMs > known.TimeMs;
    if (other.Device != known.Device)
        return other.Device > known.Device;
    return true;
}

} // namespace

const TLineEvent* TChangeHistory::NewestOf(std::string_view line) const {
    const auto found = lines_.find(std::string(line));
    return found == lines_.end() ? nullptr : &found->second;
}

std::size_t TChangeHistory::CountWanted(std::string_view line, std::size_t count) const {
    const TLineEvent* newest = NewestOf(line);
    if (!newest)
        return count;
    return newest->Removed ? std::min(count, newest->CountAfter)
                           : std::max(count, newest->CountAfter);
}

void TChangeHistory::Note(std::string line, TLineEvent event) {
    const auto found = lines_.find(line);
    if (found == lines_.end())
        lines_.emplace(std::move(line), std::move(event));
    else if (Newer(found->second, event))
        found->second = std::move(event);
}

TChangeRecord::TChangeRecord(fs::path listFolder, std::string device)
    : files_(std::move(listFolder), "changes", std::move(device)) {}

void TChangeRecord::Note(const std::vector<TChange>& changes, std::int64_t nowMs) {
    if (changes.empty())
        return;
    const TChangeHistory& known = Read(nowMs);
    std::int64_t time = nowMs;
    for (const TChange& change : changes)
        if (const TLineEvent* newest = known.NewestOf(change.Line))
            time = std::max(time, newest->TimeMs + 1);
    std::vector<TRecordEntry> entries;
    for (const TChange& change : changes) {
        std::vector<std::string> fields = {change.Removed ? "-" : "+",
                                           std::to_string(change.CountAfter), change.Line};
        if (change.Replaced)
            fields.push_back(*change.Replaced);
        entries.push_back({files_.Device(), time, std::move(fields)});
    }
    files_.Append(entries);
    // What was read stays true with this computer's own records added.
    for (const TChange& change : changes)
        read_.Note(change.Line,
                   {time, change.Removed, change.CountAfter, files_.Device(), change.Replaced});
    readSignature_ = Signature();
    CompactIfLarge(nowMs);
}

const TChangeHistory& TChangeRecord::Read(std::int64_t nowMs) const {
    std::string signature = Signature();
    // Records pass their kept time while the program runs, too.
    constexpr std::int64_t kReadAgainAfterMs = 60 * 60 * 1000;
    if (!signature.empty() && signature == readSignature_ &&
        nowMs - readAtMs_ < kReadAgainAfterMs && nowMs >= readAtMs_)
        return read_;
    TRecordReading reading = files_.ReadAll();
    TChangeHistory history;
    history.DamagedLines = reading.DamagedLines;
    history.NewerFiles = std::move(reading.NewerFiles);
    for (TRecordEntry& entry : reading.Entries) {
        std::vector<std::string>& fields = entry.Fields;
        TLineEvent event;
        if (fields.size() < 3 || (fields[0] != "+" && fields[0] != "-") ||
            !ParseCount(fields[1], event.CountAfter)) {
            ++history.DamagedLines;
            continue;
        }
        if (nowMs - entry.TimeMs > kKeptMs)
            continue;
        event.TimeMs = entry.TimeMs;
        event.Removed = fields[0] == "-";
        event.Device = std::move(entry.Device);
        if (!event.Removed && fields.size() > 3)
            event.Replaced = std::move(fields[3]);
        history.Note(std::move(fields[2]), std::move(event));
    }
    read_ = std::move(history);
    readSignature_ = std::move(signature);
    readAtMs_ = nowMs;
    return read_;
}

std::string TChangeRecord::Signature() const {
    std::string signature;
    std::error_code error;
    for (fs::directory_iterator entry(files_.Folder(), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unknown;
        const auto size = entry->file_size(unknown);
        const auto time = entry->last_write_time(unknown);
        signature += entry->path().filename().string() + ":" + std::to_string(size) + ":" +
                     std::to_string(time.time_since_epoch().count()) + "\n";
    }
    return signature;
}

void TChangeRecord::CompactIfLarge(std::int64_t nowMs) const {
    std::error_code error;
    if (fs::file_size(files_.OwnFile(), error) <= kCompactAbove || error)
        return;
    // This computer's newest record of each line is all that a merge takes
    // from its file; the older ones only make it long. An edit's record is
    // kept besides, as the link from a term's old form to its new one, which
    // the review follows.
    TRecordReading reading = files_.ReadAll();
    std::unordered_map<std::string, std::size_t> newest;
    std::vector<TRecordEntry> own;
    for (TRecordEntry& entry : reading.Entries) {
        if (entry.Device != files_.Device() || entry.Fields.size() < 3 ||
            nowMs - entry.TimeMs > kKeptMs)
            continue;
        if (entry.Fields.size() > 3) {
            own.push_back(std::move(entry));
            continue;
        }
        const auto [at, fresh] = newest.try_emplace(entry.Fields[2], own.size());
        if (fresh)
            own.push_back(std::move(entry));
        else
            own[at->second] = std::move(entry);
    }
    std::stable_sort(own.begin(), own.end(), [](const TRecordEntry& a, const TRecordEntry& b) {
        return a.TimeMs < b.TimeMs;
    });
    try {
        files_.Rewrite(own);
    } catch (const EFileError&) {
        // A record that stays long is read as well as a short one.
    }
}
