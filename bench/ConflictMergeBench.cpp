// Prints what merging a sync conflict copy costs at 100,000 and 1,000,000
// terms: the time MergeConflictCopies takes, from finding the copy to removing
// it (the merge, what the records of changes say, the save of the merged file),
// and how much memory the process takes beyond the list it held before,
// measured as its peak resident size, against the size of the list. The other
// computer's version won, having deleted the first line and added one, as its
// record of changes says; this computer's lost version is the copy, with twelve
// terms no record names: the merge brings in the twelve and keeps the deleted
// line out.
//
// Beside it, how long taking up a version that the other computer saved takes
// (FollowFile, as the window does when the file changes), with ten thousand
// records of changes beside the list and with none; and how large one
// computer's record of changes is after ten thousand changes, and after fifty
// thousand, as it keeps itself small.

#include "GeneratedWordList.h"
#include "records/ChangeRecord.h"
#include "store/WordListStore.h"
#include "sync/ConflictCopies.h"
#include "sync/CopyMerge.h"
#include "wordlist/WordList.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <malloc.h>

namespace fs = std::filesystem;

namespace {

// A figure of this process's memory from /proc, in bytes.
long long MemoryBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) {
            std::istringstream figure(line.substr(field.size() + 1));
            long long kilobytes = 0;
            figure >> kilobytes;
            return kilobytes * 1024;
        }
    return -1;
}

// The peak resident size starts again from the present one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Another computer's save is put in place, as a sync tool does, and taken up.
double SecondsToTakeUp(TWordListStore& store, const fs::path& data, std::string_view text) {
    const fs::path arriving = data.string() + ".arriving";
    Write(arriving, text);
    fs::last_write_time(arriving, fs::last_write_time(arriving) - std::chrono::minutes(1));
    fs::rename(arriving, data);
    const auto start = std::chrono::steady_clock::now();
    if (store.FollowFile() != TWordListStore::TFollowing::Followed)
        std::exit(1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Notes changes on one computer's record, each of another term, and gives the
// record's size.
std::uintmax_t RecordBytesAfter(const fs::path& folder, int changes, std::int64_t now) {
    fs::remove_all(folder / "records");
    TChangeRecord record(folder, "AAAAAAAA");
    for (int i = 0; i < changes; ++i)
        record.Note({{i % 3 == 2, "record term " + std::to_string(i % 20000) + " = palabra", 1,
                      std::nullopt}},
                    now - changes + i);
    return fs::file_size(record.Files().OwnFile());
}

} // namespace

int main() {
    // As the program does: a large block goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    const fs::path folder = fs::temp_directory_path() / "quelvana-merge-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "synced");
    const fs::path data = folder / "synced" / "data.txt";

    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (const int changes : {10000, 50000})
        std::printf("one computer's record of changes after %d changes: %.1f KB\n", changes,
                    static_cast<double>(RecordBytesAfter(folder / "record", changes, now)) / 1e3);
    std::printf("%10s %9s | %10s %12s %12s %8s | %12s %12s\n", "lines", "list MB", "merge",
                "peak extra", "list bytes", "copies", "take-up", "no records");
    for (const std::size_t lines : {std::size_t{100000}, std::size_t{1000000}}) {
        TWordList list;
        list.LoadText(GenerateWordList(lines));
        const std::string base(list.Text());
        // This computer lost: twelve terms came into its list that no record
        // names (another program's, or from before records were kept).
        fs::remove_all(folder / "synced" / "records");
        for (int i = 0; i < 12; ++i)
            list.Add("zz lost term " + std::to_string(i) + " = palabra");
        const std::string lost(list.Text());
        // The other computer won: it deleted the first line of the base and
        // added one of its own.
        TWordList winner;
        winner.LoadText(base);
        TChangeRecord desktop(folder / "synced", "BBBBBBBB");
        // Ten thousand older changes of other terms, as a year of learning leaves.
        std::vector<TChangeRecord::TChange> older;
        for (int i = 0; i < 10000; ++i)
            older.push_back(
                {i % 2 == 1, "old term " + std::to_string(i) + " = palabra", 0, std::nullopt});
        desktop.Note(older, now - 200'000);
        desktop.Note({{true, std::string(winner.Get(0)), 0, std::nullopt}}, now - 50);
        winner.DeleteAt(0);
        winner.Add("aa won term = palabra");
        desktop.Note({{false, "aa won term = palabra", 1, std::nullopt}}, now - 40);
        Write(data, winner.Text());
        Write(folder / "synced" / "data.sync-conflict-20261221-060102-ABCDEF7.txt", lost);
        fs::last_write_time(data, fs::last_write_time(data) - std::chrono::minutes(1));
        list.Clear();
        winner.Clear();

        TWordListStore store(data.string());
        store.SetSync({"AAAAAAAA", std::nullopt});
        store.Load();
        const auto listBytes = static_cast<long long>(store.List().Bytes());
        ResetPeak();
        const long long before = MemoryBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const TMergedCopies merged = TCopyMerge(store).MergeConflictCopies();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long peakExtra = MemoryBytes("VmHWM") - before;
        const double takeUp = SecondsToTakeUp(store, data, base);
        fs::remove_all(folder / "synced" / "records");
        TWordListStore withoutRecords(data.string());
        withoutRecords.Load();
        const double takeUpWithoutRecords = SecondsToTakeUp(withoutRecords, data, lost);
        std::printf("%10zu %9.1f | %8.0fms %10.1fMB %10.1fMB %8zu | %10.0fms %10.0fms  (%.2f "
                    "lists extra; %zu in, %zu out)\n",
                    lines, static_cast<double>(listBytes) / 1e6, seconds * 1e3,
                    static_cast<double>(peakExtra) / 1e6, static_cast<double>(listBytes) / 1e6,
                    merged.Copies, takeUp * 1e3, takeUpWithoutRecords * 1e3,
                    static_cast<double>(peakExtra) / static_cast<double>(listBytes), merged.Added,
                    merged.Removed);
        if (merged.Copies != 1 || merged.Added != 12 || merged.Removed != 0 ||
            !FindConflictCopies(data).empty())
            return 1;
    }
    fs::remove_all(folder);
    return 0;
}
