// Prints how soon the review answers the learner in the real program, with a
// million terms and a million answers on record from two computers, measured
// from outside as the learner sees it: under a fresh Xvfb with openbox, each key
// is injected through XTest, and the answer is the moment the X server reports,
// through DAMAGE, that the pixels where it shows were drawn. The benchmark, and
// with it the X server and the program, runs on two cores of the machine, the
// two idlest.
// Timed: from the main menu's Review (Alt+V) to the first question painted, the
// first time and again after the window was closed, and for each question from the choice (Space)
// to the verdict painted, the answer being recorded on the disk by then, and from "Next" (Space) to
// the next question painted; beside a trivial Qt program's answer to a key, the floor.

#include "GeneratedAnswers.h"
#include "GeneratedWordList.h"
#include "XScreen.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kTerms = 1000000;
constexpr std::size_t kAnsweredTerms = 250000;
constexpr std::size_t kAnswersPerTerm = 4;
constexpr int kQuestions = 200;
constexpr int kFloorKeys = 20;
constexpr int kReopenings = 5;
// The review brings in the day's new terms first, 20 unless the learner set
// another number; the due terms follow.
constexpr int kNewTermsFirst = 20;
constexpr std::uint32_t kShift = 0xffe1;
constexpr std::uint32_t kF4 = 0xffc1;
// Where the quiz window shows the question and the verdict.
constexpr TArea kQuestion{8, 40, 192, 30};
constexpr TArea kVerdict{224, 80, 160, 30};

double Milliseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double WorstOf(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Each core's idle time so far, in the kernel's ticks, from /proc/stat.
std::map<int, long long> IdleTicks() {
    std::ifstream stat("/proc/stat");
    std::map<int, long long> idle;
    std::string name;
    while (stat >> name) {
        long long user = 0, nice = 0, system = 0, idleTicks = 0, waiting = 0;
        if (name.rfind("cpu", 0) == 0 && name.size() > 3 &&
            stat >> user >> nice >> system >> idleTicks >> waiting)
            idle[std::stoi(name.substr(3))] = idleTicks + waiting;
        stat.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return idle;
}

// Keeps this process, and all it starts, to the two of the cores it may use
// that were idle the longest over the last second: on a machine that others
// share, those are the likeliest to be free. Returns their numbers.
std::string PinToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        throw std::runtime_error("the cores this process may use are not known");
    const std::map<int, long long> before = IdleTicks();
    std::this_thread::sleep_for(1s);
    std::vector<std::pair<long long, int>> idlest;
    for (const auto& [core, ticks] : IdleTicks())
        if (CPU_ISSET(core, &allowed) && before.count(core))
            idlest.push_back({ticks - before.at(core), core});
    if (idlest.size() < 2)
        throw std::runtime_error("this process may not use two cores");
    std::sort(idlest.rbegin(), idlest.rend());
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(idlest[0].second, &two);
    CPU_SET(idlest[1].second, &two);
    if (::sched_setaffinity(0, sizeof two, &two) != 0)
        throw std::runtime_error("the process could not be kept to two cores");
    return std::to_string(std::min(idlest[0].second, idlest[1].second)) + "," +
           std::to_string(std::max(idlest[0].second, idlest[1].second));
}

bool TitleBegins(TXScreen& screen, xcb_window_t window, const std::string& start) {
    return screen.Title(window).rfind(start, 0) == 0;
}

// The first window with the title that is painted, at the area when one is given.
xcb_window_t WaitForWindow(TXScreen& screen, const std::string& title, const TArea* area,
                           TClock::time_point& paintedAt) {
    const std::optional<TPaint> paint = screen.WaitForPaint(
        [&](const TPaint& paint) {
            return TitleBegins(screen, paint.window, title) && (!area || area->Meets(paint.area));
        },
        300s);
    if (!paint)
        throw std::runtime_error("no window \"" + title + "\" was painted");
    paintedAt = paint->at;
    return paint->window;
}

// The milliseconds from the key to the first paint of the window's area, with
// the program settled before.
double KeyUntilPaint(TXScreen& screen, xcb_window_t window, std::uint32_t key, const TArea& area,
                     const std::string& what) {
    screen.Settle(window);
    const auto start = TClock::now();
    screen.Key(key);
    const std::optional<TPaint> paint = screen.WaitForPaint(
        [&](const TPaint& paint) { return paint.window == window && area.Meets(paint.area); },
        120s);
    if (!paint)
        throw std::runtime_error("no paint came for " + what);
    return Milliseconds(paint->at - start);
}

fs::path FolderWithRecords(const fs::path& folder) {
    fs::create_directories(folder);
    TWordList list;
    list.LoadText(GenerateWordList(kTerms));
    list.Save((folder / "data.txt").string());
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    WriteGeneratedAnswers(list, kAnsweredTerms, kAnswersPerTerm, now, folder);
    for (const char* name : {"help.txt", "reference.txt"})
        fs::copy_file(fs::path(QUELVANA_DATA_DIR) / name, folder / name);
    return folder;
}

std::vector<double> FloorKeys(TXScreen& screen) {
    const TProgram floor(QUELVANA_FLOOR_PROGRAM, ".");
    TClock::time_point painted;
    const xcb_window_t window = WaitForWindow(screen, "Floor", nullptr, painted);
    std::vector<double> keys;
    for (int run = 0; run < kFloorKeys; ++run)
        keys.push_back(KeyUntilPaint(screen, window, 'a', {0, 0, 10000, 10000}, "the floor's key"));
    return keys;
}

void PrintRow(const char* what, const std::vector<double>& values, double goal) {
    const double median = MedianOf(values);
    std::printf("  %-58s %8.1f ms %8.1f ms   <= %4.0f ms   %s\n", what, median, WorstOf(values),
                goal, WorstOf(values) <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s (no options; it takes a few minutes)\n", argv[0]);
        return 2;
    }
    try {
        const fs::path root = fs::temp_directory_path() / "quelvana-review-screen-bench";
        fs::remove_all(root);
        std::fprintf(stderr, "... writing %zu terms and %zu answers\n", kTerms,
                     kAnsweredTerms * kAnswersPerTerm);
        const fs::path folder = FolderWithRecords(root / "list");
        const std::string cores = PinToTwoCores();
        const TXServer server(1600, 1000);
        TXScreen screen(server.Display());

        std::fprintf(stderr, "... the floor\n");
        const std::vector<double> floor = FloorKeys(screen);

        std::fprintf(stderr, "... the program's start-up\n");
        const TProgram program(QUELVANA_PROGRAM, folder);
        TClock::time_point painted;
        const xcb_window_t main = WaitForWindow(screen, "Quelvana", nullptr, painted);
        screen.Settle(main);
        screen.Drain(500ms);
        screen.Settle(main);

        std::fprintf(stderr, "... the review\n");
        const auto asked = TClock::now();
        screen.Chord(keysym::kAlt, 'v');
        xcb_window_t quiz = WaitForWindow(screen, "Test yourself", &kQuestion, painted);
        const double first = Milliseconds(painted - asked);

        std::vector<double> verdicts;
        std::vector<double> newTerms;
        std::vector<double> dueTerms;
        for (int question = 0; question < kQuestions; ++question) {
            // The first question has the keyboard on its first choice; after
            // "Next", Shift+Tab goes back to the choices.
            if (question > 0)
                screen.Chord(kShift, keysym::kTab);
            verdicts.push_back(
                KeyUntilPaint(screen, quiz, keysym::kSpace, kVerdict, "the verdict"));
            screen.Key(keysym::kTab);
            const double next =
                KeyUntilPaint(screen, quiz, keysym::kSpace, kQuestion, "the next question");
            (question + 1 < kNewTermsFirst ? newTerms : dueTerms).push_back(next);
        }

        // The review read again each time it is opened, the window made by then.
        std::vector<double> reopened;
        for (int run = 0; run < kReopenings; ++run) {
            screen.Chord(keysym::kAlt, kF4);
            screen.Settle(main);
            const auto again = TClock::now();
            screen.Chord(keysym::kAlt, 'v');
            // The window shown again may be another X window.
            quiz = WaitForWindow(screen, "Test yourself", &kQuestion, painted);
            reopened.push_back(Milliseconds(painted - again));
            screen.Settle(quiz);
        }

        std::printf("The review in the real program under Xvfb %s with openbox, on cores %s "
                    "(the two idlest of the machine's %u)\n",
                    server.Display().c_str(), cores.c_str(), std::thread::hardware_concurrency());
        std::printf("%zu terms, %zu answers on record from two computers; %d questions\n", kTerms,
                    kAnsweredTerms * kAnswersPerTerm, kQuestions);
        std::printf("  %-58s %11s %11s   %s\n", "", "median", "worst", "goal, for the worst");
        PrintRow("Review (Alt+V) to the first question painted", {first}, 1000);
        PrintRow("the same, the window closed (Alt+F4) and opened again", reopened, 1000);
        PrintRow("a choice (Space) to the verdict painted, answer recorded", verdicts, 16);
        PrintRow("Next (Space) to the next question painted, a new term", newTerms, 16);
        PrintRow("Next (Space) to the next question painted, a due term", dueTerms, 16);
        std::printf("  floor, a trivial Qt program answering a key:  median %.1f ms, worst %.1f "
                    "ms\n",
                    MedianOf(floor), WorstOf(floor));
        fs::remove_all(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "review_screen_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
