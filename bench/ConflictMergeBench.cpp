// Prints what merging a sync conflict copy costs at 1,000,000 terms: the time
// MergeConflictCopies takes, from finding the copy to removing it (the merge,
// the save of the merged file and the note of it in the history), and how much
// memory the process takes beyond the list it held before, measured as its
// peak resident size, against the size of the list. The other computer's
// version won, this computer's lost version is the copy, and the base is the
// version both started from: the copy adds twelve terms and drops one.
//
// Beside it, how long taking up a version that the other computer saved takes
// (FollowFile, as the window does when the file changes), with the history
// noting the version and without any history.

#include "GeneratedWordList.h"
#include "wordlist/ConflictCopies.h"
#include "wordlist/SyncHistory.h"
#include "wordlist/WordList.h"
#include "wordlist/WordListStore.h"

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

} // namespace

int main() {
    // As the program does: a large block goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    const fs::path folder = fs::temp_directory_path() / "quelvana-merge-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "synced");
    const fs::path data = folder / "synced" / "data.txt";

    std::printf("%10s %9s | %10s %12s %12s %8s | %12s %12s\n", "lines", "list MB", "merge",
                "peak extra", "list bytes", "copies", "take-up", "no history");
    for (const std::size_t lines : {std::size_t{100000}, std::size_t{1000000}}) {
        TWordList list;
        list.LoadText(GenerateWordList(lines));
        const std::string base(list.Text());
        // This computer lost: its own save added twelve terms.
        for (int i = 0; i < 12; ++i)
            list.Add("zz lost term " + std::to_string(i) + " = palabra");
        const std::string lost(list.Text());
        // The other computer won: it deleted the first line of the base and
        // added one of its own.
        TWordList winner;
        winner.LoadText(base);
        winner.DeleteAt(0);
        winner.Add("aa won term = palabra");
        Write(data, winner.Text());
        Write(folder / "synced" / "data.sync-conflict-20261221-060102-ABCDEF7.txt", lost);
        fs::last_write_time(data, fs::last_write_time(data) - std::chrono::minutes(1));

        fs::remove_all(folder / "history");
        TSyncHistory history(folder / "history");
        history.NoteTakenUp(base);
        history.NoteOwnSave(lost);
        list.Clear();
        winner.Clear();

        TWordListStore store(data.string());
        store.SetSyncHistory(TSyncHistory(folder / "history"));
        store.Load();
        const auto listBytes = static_cast<long long>(store.List().Text().size());
        ResetPeak();
        const long long before = MemoryBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const TWordListStore::TMergedCopies merged = store.MergeConflictCopies();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long peakExtra = MemoryBytes("VmHWM") - before;
        const double takeUp = SecondsToTakeUp(store, data, base);
        TWordListStore withoutHistory(data.string());
        withoutHistory.Load();
        const double takeUpWithoutHistory = SecondsToTakeUp(withoutHistory, data, lost);
        std::printf("%10zu %9.1f | %8.0fms %10.1fMB %10.1fMB %8zu | %10.0fms %10.0fms  (%.2f "
                    "lists extra; %zu in, %zu out)\n",
                    lines, static_cast<double>(listBytes) / 1e6, seconds * 1e3,
                    static_cast<double>(peakExtra) / 1e6, static_cast<double>(listBytes) / 1e6,
                    merged.Copies, takeUp * 1e3, takeUpWithoutHistory * 1e3,
                    static_cast<double>(peakExtra) / static_cast<double>(listBytes), merged.Added,
                    merged.Removed);
        if (merged.Copies != 1 || merged.Added != 12 || merged.Removed != 0 ||
            !FindConflictCopies(data).empty())
            return 1;
    }
    fs::remove_all(folder);
    return 0;
}
