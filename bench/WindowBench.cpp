// Prints what the window program costs with a word list of a million terms: the
// time from process start to the main window painted (offscreen), one search,
// one add and one delete, each with its save, an add made after another program
// replaced data.txt (which reads the new file first), and the peak memory. Beside each
// stand the references of the same run: the core's own load (in a fresh process
// like the program's, and repeated in one process), `LC_ALL=C sort -f`
// of the same file, one memmem pass over its bytes, and one plain write of the
// same bytes to a new file in the same folder, flushed to disk as a save is.

#include "GeneratedWordList.h"
#include "app/WindowSet.h"
#include "files/TextFile.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "ui/LineField.h"
#include "ui/ListBox.h"
#include "ui/MemoText.h"
#include "ui/MessageBoxes.h"
#include "wordlist/WordList.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLines = 1000000;
constexpr int kRepeats = 3;
const std::string kQuery = "ab";

long long MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes when a widget has been painted for the first time.
class TPaintWatch final : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double SecondsOfEvent(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// In the child process: start the program's windows in the folder as the
// program's entry does, and work them.
int Measure(const char* folder, int argc, char* argv[]) {
    fs::current_path(folder);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile();
    QApplication application(argc, argv);
    TMessageBoxes::SetResponder([](const TMessageBoxRequest&) { return TAnswer::Ok; });
    TWindowSet windows(wordList);
    TForm1& form1 = *windows.Windows().Form1;
    TPaintWatch watch;
    form1.ListBox1->viewport()->installEventFilter(&watch);
    windows.ShowMainWindow();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const long long paintedAt = MonotonicNanoseconds();

    SetMemoText(*form1.Memo1, QString::fromStdString(kQuery));
    const double search = SecondsOfEvent([&] { form1.search->click(); });
    const std::size_t hits = static_cast<std::size_t>(form1.ListBox2->model()->rowCount());

    Tadd& dialog = *windows.Windows().add;
    dialog.Edit1->SetText(QStringLiteral("mmm"));
    dialog.Edit3->SetText(QStringLiteral("nnn"));
    const double add = SecondsOfEvent([&] { dialog.Button1->click(); });

    form1.ListBox1->setCurrentIndex(form1.ListBox1->model()->index(0, 0));
    const double remove = SecondsOfEvent([&] { form1.Delete2->trigger(); });

    // Another program puts a new version of the file in its place; the next add
    // reads it, makes its change to it and saves.
    fs::copy_file("data.txt", "data.txt.outside");
    fs::rename("data.txt.outside", "data.txt");
    dialog.Edit1->SetText(QStringLiteral("ooo"));
    dialog.Edit3->SetText(QStringLiteral("ppp"));
    const double addAfterOutside = SecondsOfEvent([&] { dialog.Button1->click(); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %.6f %.6f %.6f %.6f %ld %zu\n", paintedAt, search, add, remove,
                addAfterOutside, usage.ru_maxrss, hits);
    return 0;
}

// In a child process: the core's load alone, in a process as fresh as the
// program's own at start-up, whose memory has never been touched.
int MeasureLoad(const char* fileName) {
    TWordList list;
    const auto start = std::chrono::steady_clock::now();
    list.Load(fileName);
    std::printf("%.6f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

double FreshProcessLoadSeconds(const std::string& self, const std::string& fileName) {
    const std::string command = "'" + self + "' --load '" + fileName + "'";
    double best = 1e30;
    for (int run = 0; run < kRepeats; ++run) {
        FILE* child = popen(command.c_str(), "r");
        double seconds = 0;
        if (!child || std::fscanf(child, "%lf", &seconds) != 1 || pclose(child) != 0)
            std::exit(1);
        best = std::min(best, seconds);
    }
    return best;
}

struct TWindowFigures {
    double startUp = 1e30;
    double search = 1e30;
    double add = 1e30;
    double remove = 1e30;
    double addAfterOutside = 1e30;
    long peakKilobytes = 0;
    std::size_t hits = 0;
};

// Each run starts from the same data.txt: the add and delete of a run rewrite it.
TWindowFigures RunProgram(const std::string& self, const fs::path& folder,
                          const std::string& dataText) {
    TWindowFigures best;
    const std::string command = "'" + self + "' --measure '" + folder.string() + "'";
    for (int run = 0; run < kRepeats; ++run) {
        std::ofstream(folder / "data.txt", std::ios::binary | std::ios::trunc) << dataText;
        // A learner's file was written long before the program starts; one
        // written in place a moment before is waited for until it settles.
        fs::last_write_time(folder / "data.txt",
                            fs::last_write_time(folder / "data.txt") - std::chrono::minutes(1));
        const long long startedAt = MonotonicNanoseconds();
        FILE* child = popen(command.c_str(), "r");
        long long paintedAt = 0;
        TWindowFigures figures;
        if (!child ||
            std::fscanf(child, "%lld %lf %lf %lf %lf %ld %zu", &paintedAt, &figures.search,
                        &figures.add, &figures.remove, &figures.addAfterOutside,
                        &figures.peakKilobytes, &figures.hits) != 7 ||
            pclose(child) != 0) {
            std::fprintf(stderr, "the measuring run in %s failed\n", folder.c_str());
            std::exit(1);
        }
        best.startUp = std::min(best.startUp, static_cast<double>(paintedAt - startedAt) / 1e9);
        best.search = std::min(best.search, figures.search);
        best.add = std::min(best.add, figures.add);
        best.remove = std::min(best.remove, figures.remove);
        best.addAfterOutside = std::min(best.addAfterOutside, figures.addAfterOutside);
        best.peakKilobytes = std::max(best.peakKilobytes, figures.peakKilobytes);
        best.hits = figures.hits;
    }
    return best;
}

void PlainWrite(const fs::path& fileName, const std::string& bytes) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0)
        std::abort();
    const int folder = ::open(fileName.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

fs::path FolderWith(const fs::path& folder, const std::string& dataText) {
    fs::create_directories(folder);
    std::ofstream(folder / "data.txt", std::ios::binary) << dataText;
    for (const char* name : {"help.txt", "reference.txt"})
        fs::copy_file(fs::path(QUELVANA_DATA_DIR) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    return folder;
}

// A target of 0 means the row is there to be read, without a target.
void PrintRow(const char* what, double value, const char* reference, double referenceValue,
              double target) {
    std::printf("%-34s %9.1f ms | %-30s %9.1f ms | %5.2f", what, value * 1e3, reference,
                referenceValue * 1e3, value / referenceValue);
    if (target > 0)
        std::printf(" (target %.1f)", target);
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--measure")
        return Measure(argv[2], argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--load")
        return MeasureLoad(argv[2]);

    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path root = fs::temp_directory_path() / "quelvana-window-bench";
    fs::remove_all(root);
    const std::string generated = GenerateWordList(kLines);
    TWordList list;
    list.LoadText(generated);
    const std::string saved(list.Text());
    const fs::path savedFolder = FolderWith(root / "saved", saved);
    const fs::path importedFolder = FolderWith(root / "imported", generated);
    const fs::path emptyFolder = FolderWith(root / "empty", "");
    const std::string savedFile = (savedFolder / "data.txt").string();
    const std::string importedFile = (importedFolder / "data.txt").string();

    const double loadSaved = BestSeconds([&] { list.Load(savedFile); }, kRepeats);
    const double loadImported = BestSeconds([&] { list.Load(importedFile); }, kRepeats);
    const double freshLoadSaved = FreshProcessLoadSeconds(self, savedFile);
    const double freshLoadImported = FreshProcessLoadSeconds(self, importedFile);
    const double sort = SortSeconds(importedFile, kRepeats);
    const double memmem = BestSeconds([&] { CountWithMemmem(saved, kQuery); }, kRepeats);
    const double plainWrite = BestSeconds([&] { PlainWrite(root / "plain.txt", saved); }, kRepeats);

    const TWindowFigures savedRun = RunProgram(self, savedFolder, saved);
    const TWindowFigures importedRun = RunProgram(self, importedFolder, generated);
    const TWindowFigures emptyRun = RunProgram(self, emptyFolder, "");

    const double fileMegabytes = static_cast<double>(saved.size()) / (1024.0 * 1024.0);
    std::printf("%zu terms, data.txt %.1f MiB, search for \"%s\" (%zu hits), best of %d runs\n\n",
                kLines, fileMegabytes, kQuery.c_str(), savedRun.hits, kRepeats);
    std::printf("%-34s %12s | %-30s %12s | %s\n", "measured", "", "reference", "", "ratio");
    PrintRow("start-up to painted, saved file", savedRun.startUp, "core load, fresh process",
             freshLoadSaved, 1.5);
    PrintRow("start-up to painted, saved file", savedRun.startUp, "core load, repeated", loadSaved,
             1.5);
    PrintRow("start-up to painted, unsorted", importedRun.startUp, "core load, fresh process",
             freshLoadImported, 1.5);
    PrintRow("start-up to painted, unsorted", importedRun.startUp, "core load, repeated",
             loadImported, 1.5);
    PrintRow("core load, unsorted file", loadImported, "LC_ALL=C sort -f, same file", sort, 1.0);
    PrintRow("search", savedRun.search, "memmem pass", memmem, 2.0);
    PrintRow("add, with its save", savedRun.add, "plain write, flushed", plainWrite, 2.0);
    PrintRow("delete, with its save", savedRun.remove, "plain write, flushed", plainWrite, 2.0);
    PrintRow("add after an outside replacement", savedRun.addAfterOutside, "core load, repeated",
             loadSaved, 0.0);
    PrintRow("same", savedRun.addAfterOutside, "core load + plain write", loadSaved + plainWrite,
             0.0);
    const double peak = static_cast<double>(savedRun.peakKilobytes) / 1024.0;
    const double empty = static_cast<double>(emptyRun.peakKilobytes) / 1024.0;
    std::printf("%-34s %9.1f MiB | %-30s %9.1f MiB | %5.2f (target 3.0, over the empty list's)\n",
                "peak memory", peak, "empty list's peak", empty, (peak - empty) / fileMegabytes);
    std::printf("%-34s %9.1f ms\n", "start-up to painted, empty list", emptyRun.startUp * 1e3);
    fs::remove_all(root);
    return 0;
}
