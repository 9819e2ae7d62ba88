// Replays sequences of answers through the scheduler, so that any other FSRS
// implementation can be held against it. Each line of standard input is
//     SEQUENCE-ID ISO-TIME AGAIN|HARD|GOOD|EASY
// (the first line of a sequence is the first answer to a new term), and each
// answer prints
//     SEQUENCE-ID INTERVAL-DAYS STABILITY DIFFICULTY
// Days are calendar days, universal time.
#include "quiz/Fsrs.h"
#include "quiz/IsoTime.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

std::optional<TGrade> GradeNamed(const std::string& name) {
    static const std::map<std::string, TGrade> grades = {{"AGAIN", TGrade::Again},
                                                         {"HARD", TGrade::Hard},
                                                         {"GOOD", TGrade::Good},
                                                         {"EASY", TGrade::Easy}};
    const auto found = grades.find(name);
    return found == grades.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

int main(int argc, char** argv) {
    double retention = TFsrs::kDefaultRetention;
    if (argc == 3 && std::string(argv[1]) == "--retention") {
        retention = std::stod(argv[2]);
    } else if (argc != 1) {
        std::cerr << "usage: fsrs_replay [--retention R] < answers\n"
                     "  each input line: SEQUENCE-ID ISO-TIME AGAIN|HARD|GOOD|EASY\n"
                     "  each output line: SEQUENCE-ID INTERVAL-DAYS STABILITY DIFFICULTY\n";
        return 2;
    }
    const TFsrs fsrs(retention);
    std::unordered_map<std::string, TMemoryState> states;
    std::string line;
    int lineNumber = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string sequence;
        std::string time;
        std::string grade;
        std::string more;
        if (!(fields >> sequence))
            continue;
        fields >> time >> grade;
        const std::optional<std::int64_t> timeMs = ParseIsoTime(time);
        const std::optional<TGrade> answer = GradeNamed(grade);
        if (!timeMs || !answer || (fields >> more)) {
            std::cerr << "fsrs_replay: line " << lineNumber << " is not "
                      << "SEQUENCE-ID ISO-TIME AGAIN|HARD|GOOD|EASY: " << line << '\n';
            return 1;
        }
        const std::int64_t day = UtcDay(*timeMs);
        const auto known = states.find(sequence);
        const TMemoryState state = known == states.end() ? fsrs.First(day, *answer)
                                                         : fsrs.Next(known->second, day, *answer);
        states[sequence] = state;
        std::printf("%s %d %.8f %.8f\n", sequence.c_str(), state.IntervalDays, state.Stability,
                    state.Difficulty);
    }
    return 0;
}
