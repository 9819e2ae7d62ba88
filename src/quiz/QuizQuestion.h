#pragma once

#include <array>
#include <string>

// One three-choice question.
struct TQuizQuestion {
    // The asked word, with "(" note ")" behind it when its note is not empty.
    std::string Prompt;
    // The answer-language words of the three drawn entries, in drawn order.
    std::array<std::string, 3> Options;
    // The answer-language word of the asked entry.
    std::string Answer;
    // 1: English asked, Spanish choices; 2: Spanish asked, English choices.
    int Direction = 1;
    // Which of the three drawn entries is asked, and so where the right choice stands.
    int Target = 0;
};
