// Prints how long the real program takes to answer the learner, measured from
// outside it as the learner sees it: under Xvfb with openbox, each input is
// injected through XTest, and the answer is the moment the X server reports,
// through DAMAGE, that the pixels where the answer shows were drawn. Each figure
// is the median and the worst of repeated runs, at 1,000,000 and 10,000,000
// terms, beside its goal; a trivial Qt program answering a key is the floor.
//
//   screen_response_bench [--lines N]... [--runs N]

#include "GeneratedWordList.h"
#include "XScreen.h"
#include "wordlist/WordList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
// The main window's client area is this high; the menu bar lies above it.
constexpr int kClientHeight = 359;
constexpr int kRowHeight = 16;
// A list box's rows start inside its frame.
constexpr int kListFrame = 1;
// Type-ahead forgets the letters typed after this long (Qt's default is 400 ms).
constexpr auto kTypeAheadPause = 500ms;
const std::string kRareQuery = "qzxj";
const std::string kCommonQuery = "a";
constexpr std::size_t kLongLineBytes = 10 * 1024 * 1024;

// What the benchmark is doing, on the error stream, as a long run goes on.
void Progress(const std::string& what) {
    std::fprintf(stderr, "... %s\n", what.c_str());
}

double Milliseconds(TClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct TSample {
    std::vector<double> values;

    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double Worst() const { return *std::max_element(values.begin(), values.end()); }
};

// Where the main window's controls are, from its layout: positions within the
// client area, below the menu bar.
struct TMainWindow {
    xcb_window_t window = 0;
    int menuHeight = 0;

    TArea Client(int x, int y, int width, int height) const {
        return {x, y + menuHeight, width, height};
    }
    TArea WordList() const { return Client(272, 16, 250, 297); }
    TArea Results() const { return Client(8, 120, 250, 193); }
    TArea StatusLine() const { return Client(8, 320, 521, 24); }
    TArea ClearButton() const { return Client(136, 72, 110, 25); }
    // The middle of a row of the word list, as the view starts at the top.
    std::pair<int, int> WordListRow(int row) const {
        const TArea list = WordList();
        return {list.x + list.width / 2, list.y + kListFrame + row * kRowHeight + kRowHeight / 2};
    }
};

bool TitleBegins(TXScreen& screen, xcb_window_t window, const std::string& start) {
    return screen.Title(window).rfind(start, 0) == 0;
}

std::function<bool(const TPaint&)> PaintIn(xcb_window_t window, const TArea& area) {
    return [window, area](const TPaint& paint) {
        return paint.window == window && area.Meets(paint.area);
    };
}

TPaint Expect(std::optional<TPaint> paint, const std::string& what) {
    if (!paint)
        throw std::runtime_error("no paint came for: " + what);
    return *paint;
}

// Starts a program in the folder and waits for the first paint the test
// accepts; returns the milliseconds since the start.
double StartUntilPaint(TXScreen& screen, const std::string& program, const fs::path& folder,
                       std::unique_ptr<TProgram>& running,
                       const std::function<bool(const TPaint&)>& accepted,
                       const std::string& what) {
    const auto start = TClock::now();
    running = std::make_unique<TProgram>(program, folder);
    return Milliseconds(Expect(screen.WaitForPaint(accepted, 300s), what).at - start);
}

// Starts the program and waits for its word list's first paint; returns the
// main window and the milliseconds since the start.
std::pair<TMainWindow, double> StartAndWait(TXScreen& screen, const std::string& program,
                                            const fs::path& folder,
                                            std::unique_ptr<TProgram>& running) {
    TMainWindow main;
    const double milliseconds = StartUntilPaint(
        screen, program, folder, running,
        [&](const TPaint& paint) {
            if (!TitleBegins(screen, paint.window, "Quelvana"))
                return false;
            main.window = paint.window;
            main.menuHeight = paint.geometry.height - kClientHeight;
            return main.WordList().Meets(paint.area);
        },
        "the word list at start-up");
    return {main, milliseconds};
}

// The milliseconds from the input to the first paint the test accepts, with the
// program settled before.
double Measure(TXScreen& screen, xcb_window_t settle, const std::function<void()>& input,
               const std::function<bool(const TPaint&)>& answer, const std::string& what) {
    Progress(what);
    screen.Settle(settle);
    const auto start = TClock::now();
    input();
    return Milliseconds(Expect(screen.WaitForPaint(answer, 120s), what).at - start);
}

// A change saved by the program: the milliseconds from the input to the paint
// that shows it, and to the window's answer to a key sent right after the
// input, which a save that held the window would keep waiting. Either may
// come first.
struct TChangeSamples {
    TSample shown;
    TSample answered;
};

void MeasureChange(TXScreen& screen, xcb_window_t settle, const std::function<void()>& input,
                   const std::function<bool(const TPaint&)>& shown, std::uint32_t nextKey,
                   const std::function<bool(const TPaint&)>& answer, const std::string& what,
                   TChangeSamples& samples) {
    Progress(what);
    screen.Settle(settle);
    const auto start = TClock::now();
    input();
    screen.Key(nextKey);
    std::optional<TClock::time_point> shownAt;
    std::optional<TClock::time_point> answeredAt;
    Expect(screen.WaitForPaint(
               [&](const TPaint& paint) {
                   if (!shownAt && shown(paint))
                       shownAt = paint.at;
                   else if (!answeredAt && answer(paint))
                       answeredAt = paint.at;
                   return shownAt && answeredAt;
               },
               120s),
           what + " and the next key");
    samples.shown.values.push_back(Milliseconds(*shownAt - start));
    samples.answered.values.push_back(Milliseconds(*answeredAt - start));
}

void WaitForWindow(TXScreen& screen, const std::string& title, xcb_window_t settle) {
    Expect(screen.WaitForPaint(
               [&](const TPaint& paint) { return TitleBegins(screen, paint.window, title); }, 120s),
           "the window " + title);
    screen.Settle(settle);
}

// Opens the File menu from the keyboard and picks the item by its letter.
void FileMenu(TXScreen& screen, const TMainWindow& main, char item) {
    screen.Chord(keysym::kAlt, 'f');
    screen.Settle(main.window);
    screen.Key(static_cast<unsigned char>(item));
}

void ClickRow(TXScreen& screen, const TMainWindow& main, int row) {
    const auto [x, y] = main.WordListRow(row);
    screen.Click(main.window, x, y);
    screen.Settle(main.window);
}

struct TRow {
    std::string what;
    TSample sample;
    std::string goal;
    double limit = 0;
};

void PrintRows(const std::vector<TRow>& rows) {
    std::printf("%-50s %10s %10s   %s\n", "", "median", "worst", "goal");
    for (const TRow& row : rows) {
        const double median = row.sample.Median();
        std::printf("%-50s %7.1f ms %7.1f ms   %-36s %s\n", row.what.c_str(), median,
                    row.sample.Worst(), row.goal.c_str(),
                    row.limit <= 0 ? "" : (median <= row.limit ? "met" : "NOT MET"));
    }
}

fs::path FolderWith(const fs::path& folder, const std::string& dataText) {
    fs::create_directories(folder);
    std::ofstream(folder / "data.txt", std::ios::binary | std::ios::trunc) << dataText;
    // Saved well before the start: a file written a moment ago may still be
    // being written, and the program waits until it has settled.
    fs::last_write_time(folder / "data.txt", fs::file_time_type::clock::now() - 1h);
    for (const char* name : {"help.txt", "reference.txt"})
        fs::copy_file(fs::path(QUELVANA_DATA_DIR) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    return folder;
}

// The core's load of the file in a process as fresh as the program's own,
// timed as the program's start-up is: from outside, from the fork until the
// loaded list is reported, beside the time the load took inside the process.
struct TCoreLoad {
    double fromStart = 0;
    double inside = 0;
};

TCoreLoad FreshLoad(const std::string& self, const fs::path& file) {
    int report[2];
    if (::pipe(report) != 0)
        throw std::runtime_error("no pipe for the core's load");
    const auto start = TClock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(report[1], 1);
        ::close(report[0]);
        ::close(report[1]);
        ::execl(self.c_str(), self.c_str(), "--load", file.c_str(), nullptr);
        std::_Exit(127);
    }
    ::close(report[1]);
    std::string line;
    char c = 0;
    while (::read(report[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto reported = TClock::now();
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (line.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the core's load failed");
    return {Milliseconds(reported - start), std::stod(line)};
}

int LoadOnly(const char* fileName) {
    TWordList list;
    const auto start = TClock::now();
    list.Load(fileName);
    std::printf("%.3f\n", Milliseconds(TClock::now() - start));
    std::fflush(stdout);
    return 0;
}

struct TSettings {
    std::vector<std::size_t> sizes;
    int runs = 20;
    int startUps = 7;
    int longLineRuns = 5;
};

// The floor: a trivial Qt program, its start-up to its first paint, which no
// Qt program can make shorter, and its answer to a key.
struct TFloor {
    TSample startUp;
    TSample key;
};

// Starts the floor program and waits for its first paint; returns its window
// and the milliseconds since the start.
std::pair<xcb_window_t, double> StartFloor(TXScreen& screen, std::unique_ptr<TProgram>& running) {
    Progress("the floor's start-up");
    xcb_window_t window = 0;
    const double milliseconds = StartUntilPaint(
        screen, QUELVANA_FLOOR_PROGRAM, ".", running,
        [&](const TPaint& paint) {
            if (!TitleBegins(screen, paint.window, "Floor"))
                return false;
            window = paint.window;
            return true;
        },
        "the floor program");
    return {window, milliseconds};
}

TFloor MeasureFloor(TXScreen& screen, const TSettings& settings) {
    TFloor floor;
    std::unique_ptr<TProgram> program;
    xcb_window_t window = 0;
    for (int run = 0; run < settings.startUps; ++run) {
        program.reset();
        double milliseconds = 0;
        std::tie(window, milliseconds) = StartFloor(screen, program);
        floor.startUp.values.push_back(milliseconds);
        screen.Settle(window);
    }
    for (int run = 0; run < settings.runs; ++run)
        floor.key.values.push_back(Measure(
            screen, window, [&] { screen.Key('a'); },
            [&](const TPaint& paint) { return paint.window == window; }, "the floor's key"));
    return floor;
}

// The program with an empty word list: its start-up, which no word list can
// make shorter, and its peak memory.
struct TEmptyProgram {
    TSample startUp;
    double peakMiB = 0;
};

TEmptyProgram MeasureEmptyProgram(TXScreen& screen, const TSettings& settings,
                                  const fs::path& root) {
    const fs::path folder = FolderWith(root / "empty", "");
    TEmptyProgram empty;
    for (int run = 0; run < settings.startUps; ++run) {
        Progress("the program with an empty word list");
        std::unique_ptr<TProgram> program;
        const auto [main, milliseconds] = StartAndWait(screen, QUELVANA_PROGRAM, folder, program);
        empty.startUp.values.push_back(milliseconds);
        screen.Settle(main.window);
        empty.peakMiB = std::max(empty.peakMiB, program->MemoryMiB("VmHWM"));
    }
    return empty;
}

void MeasureSize(TXScreen& screen, const TSettings& settings, std::size_t lines,
                 const fs::path& root, double emptyMiB) {
    const fs::path sizeRoot = root / std::to_string(lines);
    std::string savedText;
    std::size_t commonHits = 0;
    std::size_t rareHits = 0;
    {
        std::string generated = GenerateWordList(lines);
        FolderWith(sizeRoot / "unsorted", generated);
        TWordList list;
        list.LoadText(std::move(generated));
        savedText = std::string(list.Text());
        commonHits = list.Search(kCommonQuery).Count();
        rareHits = list.Search(kRareQuery).Count();
    }
    FolderWith(sizeRoot / "saved", savedText);
    FolderWith(sizeRoot / "session", savedText);
    const bool longLine = lines <= 1000000;
    if (longLine)
        FolderWith(sizeRoot / "long-line",
                   "0long = " + std::string(kLongLineBytes, 'x') + "\r\n" + savedText);
    const double fileMiB = static_cast<double>(savedText.size()) / (1024.0 * 1024.0);
    savedText = std::string();

    const std::string self = fs::canonical("/proc/self/exe").string();
    TSample coreLoad;
    TSample coreLoadInside;
    std::unique_ptr<TProgram> program;
    TSample startFloor;
    TSample startEmpty;
    TSample startSaved;
    TSample startUnsorted;
    // One after the other in each run, so that the load and the start-ups find
    // the machine's memory and caches alike.
    for (int run = 0; run < settings.startUps; ++run) {
        const TCoreLoad load = FreshLoad(self, sizeRoot / "saved" / "data.txt");
        coreLoad.values.push_back(load.fromStart);
        coreLoadInside.values.push_back(load.inside);
        startFloor.values.push_back(StartFloor(screen, program).second);
        program.reset();
        startEmpty.values.push_back(
            StartAndWait(screen, QUELVANA_PROGRAM, root / "empty", program).second);
        program.reset();
        startSaved.values.push_back(
            StartAndWait(screen, QUELVANA_PROGRAM, sizeRoot / "saved", program).second);
        program.reset();
        startUnsorted.values.push_back(
            StartAndWait(screen, QUELVANA_PROGRAM, sizeRoot / "unsorted", program).second);
        program.reset();
    }

    TMainWindow main = StartAndWait(screen, QUELVANA_PROGRAM, sizeRoot / "session", program).first;
    // The dialogs open in the middle of the screen; the word list is to stay in view.
    screen.Move(main.window, 0, 0);
    screen.Settle(main.window);
    const double beforeSearchMiB = program->MemoryMiB("VmRSS");

    const TArea clear = main.ClearButton();
    const auto clickClear = [&] {
        screen.Click(main.window, clear.x + clear.width / 2, clear.y + clear.height / 2);
        screen.Settle(main.window);
    };
    const auto searchOnce = [&](const std::string& query, TSample& sample) {
        screen.Type(query);
        sample.values.push_back(Measure(
            screen, main.window, [&] { screen.Key(keysym::kReturn); },
            PaintIn(main.window, main.Results()), "the results of a search"));
    };
    // Again: the results of the same search are replaced; right after Clear:
    // they fill an empty list.
    TSample commonSearch;
    TSample commonSearchAfterClear;
    TSample unused;
    searchOnce(kCommonQuery, unused);
    for (int run = 0; run < settings.runs; ++run)
        searchOnce(kCommonQuery, commonSearch);
    for (int run = 0; run < settings.runs; ++run) {
        clickClear();
        searchOnce(kCommonQuery, commonSearchAfterClear);
    }
    screen.Settle(main.window);
    const double peakMiB = program->MemoryMiB("VmHWM");
    clickClear();
    screen.Drain(300ms);
    const double afterClearMiB = program->MemoryMiB("VmRSS");
    TSample rareSearch;
    for (int run = 0; run < settings.runs; ++run)
        searchOnce(kRareQuery, rareSearch);

    // From the first "b" row, an "a" is found only by going round past the end.
    TSample typeAhead;
    ClickRow(screen, main, 0);
    for (int run = 0; run < settings.runs; ++run) {
        screen.Key('b');
        screen.Drain(kTypeAheadPause);
        typeAhead.values.push_back(Measure(
            screen, main.window, [&] { screen.Key('a'); }, PaintIn(main.window, main.WordList()),
            "type-ahead"));
        screen.Drain(kTypeAheadPause);
    }

    // After a save in the dialog its English word field has the focus: the key
    // sent at once is a letter typed there, shown in that field.
    const auto inEnglishField = [&](const TPaint& paint) {
        return TitleBegins(screen, paint.window, "Add a term") &&
               TArea{8, 24, 249, 24}.Meets(paint.area);
    };
    // The Spanish word of the row in view gets one more letter.
    TChangeSamples edit;
    for (int run = 0; run < settings.runs; ++run) {
        ClickRow(screen, main, 2);
        FileMenu(screen, main, 'e');
        WaitForWindow(screen, "Add a term", main.window);
        screen.Key(keysym::kTab);
        screen.Key(keysym::kTab);
        screen.Key(keysym::kEnd);
        screen.Type("x");
        screen.Key(keysym::kTab);
        screen.Key(keysym::kTab);
        MeasureChange(
            screen, main.window, [&] { screen.Key(keysym::kSpace); },
            PaintIn(main.window, main.WordList()), 'z', inEnglishField, "the edited row", edit);
        screen.Key(keysym::kEscape);
        screen.Settle(main.window);
    }

    // The key after a delete would find the box still holding the keyboard, or
    // nothing, until the window manager gives it back to the main window.
    TSample remove;
    for (int run = 0; run < settings.runs; ++run) {
        ClickRow(screen, main, 2);
        FileMenu(screen, main, 'd');
        WaitForWindow(screen, "Delete definition?", main.window);
        remove.values.push_back(Measure(
            screen, main.window, [&] { screen.Key(keysym::kReturn); },
            PaintIn(main.window, main.WordList()), "the row gone"));
    }
    // A term that sorts before every generated one shows in the first row. The
    // key sent at once is the first letter of the next term.
    TChangeSamples add;
    FileMenu(screen, main, 'a');
    WaitForWindow(screen, "Add a term", main.window);
    screen.Type("0");
    for (int run = 0; run < settings.runs; ++run) {
        screen.Type("0");
        screen.Key(keysym::kTab);
        screen.Key(keysym::kTab);
        screen.Type("b");
        screen.Key(keysym::kTab);
        screen.Key(keysym::kTab);
        MeasureChange(
            screen, main.window, [&] { screen.Key(keysym::kSpace); },
            PaintIn(main.window, main.WordList()), '0', inEnglishField, "the added row", add);
    }
    screen.Key(keysym::kEscape);
    screen.Settle(main.window);

    screen.Settle(main.window);
    program.reset();

    std::vector<TRow> rows;
    const auto limitGoal = [](const std::string& what, double limit) {
        char text[96];
        std::snprintf(text, sizeof text, "<= %s (%.0f ms)", what.c_str(), limit);
        return std::string(text);
    };
    const std::string frameGoal = "<= 16 ms";
    const double frame = 16;
    const std::string common =
        "Search \"" + kCommonQuery + "\" (" + std::to_string(commonHits) + " hit lines)";
    rows.push_back({common + ", again", commonSearch, frameGoal, frame});
    rows.push_back({common + ", right after Clear", commonSearchAfterClear, frameGoal, frame});
    rows.push_back({"Search for a rare word (\"" + kRareQuery + "\", " + std::to_string(rareHits) +
                        " hit lines)",
                    rareSearch, frameGoal, frame});
    rows.push_back({"Add definition: the new row shown", add.shown, frameGoal, frame});
    rows.push_back({"Edit's save: the changed row shown", edit.shown, frameGoal, frame});
    rows.push_back({"Delete after OK: the row gone", remove, frameGoal, frame});
    rows.push_back({"Add: the letter typed at once shown", add.answered, frameGoal, frame});
    rows.push_back({"Edit: the letter typed at once shown", edit.answered, frameGoal, frame});
    rows.push_back({"type-ahead letter that wraps round", typeAhead, frameGoal, frame});
    rows.push_back({"core's load of the saved file, inside the process", coreLoadInside, "", 0});
    rows.push_back({"the same, from the fork to the loaded list", coreLoad, "", 0});
    rows.push_back({"start-up of a trivial Qt window", startFloor, "", 0});
    rows.push_back({"start-up with an empty list", startEmpty,
                    limitGoal("trivial window + 10 ms", startFloor.Median() + 10),
                    startFloor.Median() + 10});
    rows.push_back(
        {"start-up to the painted list, saved file", startSaved,
         limitGoal("empty list + core's load", startEmpty.Median() + coreLoadInside.Median()),
         startEmpty.Median() + coreLoadInside.Median()});
    rows.push_back({"start-up, unsorted file", startUnsorted, "", 0});

    TSample moveOnto;
    TSample openForEdit;
    double longLinePeakMiB = 0;
    if (longLine) {
        main = StartAndWait(screen, QUELVANA_PROGRAM, sizeRoot / "long-line", program).first;
        screen.Move(main.window, 0, 0);
        screen.Settle(main.window);
        // The dialog is opened once with a short line, so that its first showing
        // is not counted.
        ClickRow(screen, main, 1);
        FileMenu(screen, main, 'e');
        WaitForWindow(screen, "Add a term", main.window);
        screen.Key(keysym::kEscape);
        screen.Settle(main.window);
        for (int run = 0; run < settings.longLineRuns; ++run) {
            ClickRow(screen, main, 1);
            moveOnto.values.push_back(Measure(
                screen, main.window, [&] { screen.Key(keysym::kUp); },
                PaintIn(main.window, main.StatusLine()), "the long line in the status line"));
            screen.Settle(main.window);
            screen.Chord(keysym::kAlt, 'f');
            openForEdit.values.push_back(Measure(
                screen, main.window, [&] { screen.Key('e'); },
                [&](const TPaint& paint) {
                    return TitleBegins(screen, paint.window, "Add a term") &&
                           TArea{8, 112, 249, 24}.Meets(paint.area);
                },
                "the long line in the dialog"));
            screen.Settle(main.window);
            screen.Key(keysym::kEscape);
            screen.Settle(main.window);
        }
        longLinePeakMiB = program->MemoryMiB("VmHWM");
        program.reset();
        rows.push_back({"a 10 MiB line: moving onto it", moveOnto, "<= 100 ms", 100});
        rows.push_back({"a 10 MiB line: opening it for Edit", openForEdit, "<= 100 ms", 100});
    }

    std::printf("\n%zu terms, data.txt %.1f MiB; medians and worst of %d runs (start-up %d, "
                "the long line %d)\n",
                lines, fileMiB, settings.runs, settings.startUps, settings.longLineRuns);
    PrintRows(rows);
    const double bound = fileMiB + emptyMiB;
    std::printf("%-50s %7.1f MiB = %.2f x (file + empty program, %.1f MiB)   goal <= 2 x   %s\n",
                "peak memory after the searches", peakMiB, peakMiB / bound, bound,
                peakMiB <= 2 * bound ? "met" : "NOT MET");
    std::printf("%-50s %7.1f MiB before the searches, %.1f MiB after Clear\n", "in use",
                beforeSearchMiB, afterClearMiB);
    if (longLine)
        std::printf("%-50s %7.1f MiB\n", "peak memory with the 10 MiB line", longLinePeakMiB);
    std::fflush(stdout);
    fs::remove_all(sizeRoot);
}

constexpr const char* kUsage =
    "usage: screen_response_bench [--lines N]... [--runs N]\n"
    "  --lines N  the size of a word list to measure, in terms; may be given more than once\n"
    "             (without it: 1000000 and 10000000)\n"
    "  --runs N   the repeats of each answer timed (20 without it)\n";

// The cores this benchmark, and so the program it starts, may run on: under
// taskset the machine's own count says nothing of them.
unsigned UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::thread::hardware_concurrency();
}

TSettings ReadSettings(int argc, char* argv[]) {
    TSettings settings;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 == argc)
            throw std::runtime_error("no value after " + option + "\n" + kUsage);
        if (option == "--lines")
            settings.sizes.push_back(std::stoul(argv[i + 1]));
        else if (option == "--runs")
            settings.runs = std::stoi(argv[i + 1]);
        else
            throw std::runtime_error("unknown option " + option + "\n" + kUsage);
    }
    if (settings.sizes.empty())
        settings.sizes = {1000000, 10000000};
    return settings;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--load")
        return LoadOnly(argv[2]);
    try {
        const TSettings settings = ReadSettings(argc, argv);
        const fs::path root = fs::temp_directory_path() / "quelvana-screen-response-bench";
        fs::remove_all(root);
        fs::create_directories(root);
        const TXServer server(kScreenWidth, kScreenHeight);
        TXScreen screen(server.Display());

        const TFloor floor = MeasureFloor(screen, settings);
        const TEmptyProgram empty = MeasureEmptyProgram(screen, settings, root);
        std::printf("Xvfb %dx%d with openbox, %u of the machine's %u cores\n", kScreenWidth,
                    kScreenHeight, UsableCores(), std::thread::hardware_concurrency());
        std::printf(
            "floor, a trivial Qt program: start-up median %.1f ms, worst %.1f ms; answering "
            "a key median %.1f ms, worst %.1f ms\n",
            floor.startUp.Median(), floor.startUp.Worst(), floor.key.Median(), floor.key.Worst());
        std::printf("the program with an empty word list: start-up median %.1f ms, worst %.1f ms; "
                    "peak memory %.1f MiB\n",
                    empty.startUp.Median(), empty.startUp.Worst(), empty.peakMiB);
        std::fflush(stdout);
        for (const std::size_t lines : settings.sizes)
            MeasureSize(screen, settings, lines, root, empty.peakMiB);
        fs::remove_all(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screen_response_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
