/*
 * Helpers that turn file errors into comparable strings, build predictable word lists in memory,
 * and repeat a change while another writer holds it up.
 */
#include "StressSupport.h"

#include "files/FileError.h"
#include "store/ChangeRefused.h"

#include <cstdio>
#include <string_view>

std::string LoadMessage(TWordList& list, const std::string& fileName) {
    try {
        list.Load(fileName);
    } catch (const EFileError& error) {
        return error.what();
    }
    return "loaded";
}

std::string SaveMessage(const TWordList& list, const std::string& fileName) {
    try {
        list.Save(fileName);
    } catch (const EFileError& error) {
        return error.what();
    }
    return "saved";
}

TWordList NumberedList(std::size_t lines, std::string_view tag) {
    std::string text;
    char number[24];
    for (std::size_t i = 0; i < lines; ++i) {
        // Zero padding keeps text order equal to number order up to 1,000,000 lines; after that
        // "1000000" would sort before "999999".
        std::snprintf(number, sizeof number, "%06zu", i);
        text.append("word ").append(number).append(" = palabra ").append(number);
        text.append("(").append(tag).append(")\r\n");
    }
    TWordList list;
    list.LoadText(std::move(text));
    return list;
}

void MakeChangeWhenFree(const std::function<void()>& change) {
    for (;;) {
        try {
            change();
            return;
        } catch (const EChangeRefused& refusal) {
            // These two reasons loop again at once, with no pause or limit on attempts; the bare
            // throw passes on the original exception.
            if (refusal.Why() != EChangeRefused::TWhy::AnotherCopySaving &&
                refusal.Why() != EChangeRefused::TWhy::AnotherProgramWriting)
                throw;
        }
    }
}
