// Prints what the review costs in the quiz window (offscreen) with a million
// terms and a million answers on record from two computers: the time from the
// main menu's Review to the first due question painted, and from each answer
// (recorded and on the disk) and "Next" to the next question painted, beside a
// "Next" of the random quiz with the same records present, which reads none of
// them. `taskset -c 0,1` before the command gives the figures of a machine
// with two cores.

#include "GeneratedAnswers.h"
#include "GeneratedWordList.h"
#include "app/WindowSet.h"
#include "files/TextFile.h"
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "ui/MessageBoxes.h"
#include "wordlist/WordList.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTerms = 1000000;
constexpr std::size_t kAnswers = 1000000;
constexpr std::size_t kAnsweredTerms = 250000;
constexpr int kQuestions = 200;

// Seconds from the work's start to the widget painted: the events the work
// posted handled, then the widget painted at once, since a label whose text
// stays the same is not painted again of itself.
double SecondsToPaint(QWidget& widget, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    QCoreApplication::processEvents();
    widget.repaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    char folderName[] = "/tmp/quelvana-review-bench-XXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    const fs::path folder = folderName;
    fs::current_path(folder);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        TWordList list;
        list.LoadText(GenerateWordList(kTerms));
        list.Save("data.txt");
        WriteGeneratedAnswers(list, kAnsweredTerms, kAnswers / kAnsweredTerms,
                              QDateTime::currentMSecsSinceEpoch(), folder);
    }
    for (const char* name : {"help.txt", "reference.txt"})
        fs::copy_file(fs::path(QUELVANA_DATA_DIR) / name, name);

    QApplication application(argc, argv);
    TMessageBoxes::SetResponder([](const TMessageBoxRequest&) { return TAnswer::Ok; });
    TWindowSet windows;
    windows.ShowMainWindow();
    QCoreApplication::processEvents();
    TForm1& form1 = *windows.Windows().Form1;
    Tquiz& quiz = *windows.Windows().quiz;

    std::vector<double> randomNext;
    form1.delete1->trigger();
    for (int q = 0; q < 20; ++q)
        randomNext.push_back(SecondsToPaint(quiz, [&] { quiz.Button1->click(); }));

    const double first = SecondsToPaint(quiz, [&] { form1.Review1->trigger(); });
    std::vector<double> next;
    std::vector<double> answer;
    for (int q = 0; q < kQuestions; ++q) {
        const auto start = std::chrono::steady_clock::now();
        quiz.RadioButton1->click();
        answer.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        next.push_back(SecondsToPaint(quiz, [&] { quiz.Button1->click(); }) + answer.back());
    }
    const std::string due = quiz.ReviewFigures->text().toStdString();

    std::printf("Review in the quiz window (offscreen), %zu terms, %zu answers on record from two "
                "computers\n",
                form1.WordList().Count(), kAnswers);
    std::printf("  first due question painted after Review:     %8.1f ms   (goal 1000 ms)\n",
                first * 1000);
    std::printf("  answer (recorded, on the disk) and Next, to the next question painted: median "
                "%.2f ms, worst %.2f ms over %d   (goal 16 ms)\n",
                Median(next) * 1000, *std::max_element(next.begin(), next.end()) * 1000,
                kQuestions);
    std::printf("    of which the answer alone:                median %.2f ms, worst %.2f ms\n",
                Median(answer) * 1000, *std::max_element(answer.begin(), answer.end()) * 1000);
    std::printf("  random quiz Next with the records present:    median %.2f ms, worst %.2f ms\n",
                Median(randomNext) * 1000,
                *std::max_element(randomNext.begin(), randomNext.end()) * 1000);
    std::printf("  figures after the questions: %s\n", due.c_str());
    fs::current_path("/");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
