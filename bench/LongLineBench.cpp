// Prints what one very long line costs the windows: a data.txt line of 10 MB
// among short ones, drawn offscreen. Measured: a repaint of the word list while
// the line's row is in view, the Up key onto that row, which puts the whole line
// into the status line, with the status line's repaint, the status line's
// repaint alone, and the add-a-term dialog filled with the line for Edit and
// repainted. Beside each stands the same work with a short line in the long
// one's place; below them, the peak memory of the run with the long line.

#include "GeneratedWordList.h"
#include "app/WindowSet.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "ui/MessageBoxes.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"
#include "wordlist/EntryLine.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongLineBytes = 10 * 1024 * 1024;
constexpr int kRepeats = 3;

struct TFigures {
    double listRepaint = 0;
    double keyOnto = 0;
    double statusLineRepaint = 0;
    double editDialog = 0;
};

// The word list's lines with the given one among them, near the top of the list.
std::string WordListWith(const std::string& line) {
    std::string text = "apple = manzana\r\nbread = pan(el)\r\n" + line + "\r\n";
    for (const char* word : {"milk = leche(la)", "salt = sal(la)", "water = agua(el, f)"})
        text += std::string(word) + "\r\n";
    return text;
}

TFigures Measure(const fs::path& folder, const std::string& line) {
    std::ofstream(folder / "data.txt", std::ios::binary | std::ios::trunc) << WordListWith(line);
    TWindowSet windows;
    TForm1& form1 = *windows.Windows().Form1;
    windows.ShowMainWindow();
    if (!QTest::qWaitForWindowExposed(&form1))
        std::exit(1);
    QAbstractItemModel& model = *form1.ListBox1->model();
    const int row = 2;

    TFigures figures;
    figures.listRepaint = BestSeconds([&] { form1.ListBox1->viewport()->repaint(); }, kRepeats);
    figures.keyOnto = 1e30;
    form1.ListBox1->setFocus();
    for (int run = 0; run < kRepeats; ++run) {
        form1.ListBox1->setCurrentIndex(model.index(row + 1, 0));
        figures.keyOnto =
            std::min(figures.keyOnto, BestSeconds(
                                          [&] {
                                              QTest::keyClick(form1.ListBox1, Qt::Key_Up);
                                              form1.Edit2->repaint();
                                          },
                                          1));
    }
    figures.statusLineRepaint = BestSeconds([&] { form1.Edit2->repaint(); }, kRepeats);
    Tadd& dialog = *windows.Windows().add;
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        std::exit(1);
    figures.editDialog = BestSeconds(
        [&] {
            dialog.Fill(SplitEntry(form1.WordList().Get(static_cast<std::size_t>(row))));
            dialog.repaint();
        },
        kRepeats);
    dialog.hide();
    return figures;
}

void PrintRow(const char* what, double longLine, double shortLine) {
    std::printf("%-44s %10.1f ms | %10.3f ms\n", what, longLine * 1e3, shortLine * 1e3);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TMessageBoxes::SetResponder([](const TMessageBoxRequest&) { return TAnswer::Ok; });

    const fs::path folder = fs::temp_directory_path() / "quelvana-long-line-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"help.txt", "reference.txt"})
        fs::copy_file(fs::path(QUELVANA_DATA_DIR) / name, folder / name);
    fs::current_path(folder);

    const std::string longLine = "long = " + std::string(kLongLineBytes, 'x');
    const TFigures withLongLine = Measure(folder, longLine);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const TFigures withShortLine = Measure(folder, "long = " + std::string(20, 'x'));

    std::printf("one data.txt line of %.1f MiB among six, best of %d runs\n\n",
                static_cast<double>(longLine.size()) / (1024.0 * 1024.0), kRepeats);
    std::printf("%-44s %13s | %13s\n", "measured", "long line", "short line");
    PrintRow("word list repaint, the row in view", withLongLine.listRepaint,
             withShortLine.listRepaint);
    PrintRow("Up onto the row, into the status line, painted", withLongLine.keyOnto,
             withShortLine.keyOnto);
    PrintRow("status line repaint", withLongLine.statusLineRepaint,
             withShortLine.statusLineRepaint);
    PrintRow("Edit dialog filled with the line, repainted", withLongLine.editDialog,
             withShortLine.editDialog);
    std::printf("\npeak memory of the run with the long line: %.1f MiB\n", peakMiB);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}
