#include "StateFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

std::optional<fs::path> ProgramStateFolder() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_STATE_HOME is to be ignored, like an unset one.
    if (stateHome && fs::path(stateHome).is_absolute())
        return fs::path(stateHome) / "quelvana";
    if (home && *home)
        return fs::path(home) / ".local" / "state" / "quelvana";
    return std::nullopt;
}

std::optional<fs::path> StateFolderFor(const fs::path& listFolder) {
    const std::optional<fs::path> state = ProgramStateFolder();
    if (!state)
        return std::nullopt;
    std::error_code error;
    const fs::path absolute = fs::absolute(listFolder, error);
    if (error)
        return std::nullopt;
    fs::path folder = fs::weakly_canonical(absolute, error);
    if (error)
        folder = absolute.lexically_normal();
    // The folder's path, percent-encoded so that no two paths give one key, and
    // readable, so that a learner can tell whose it is; cut into pieces that any
    // file system takes as names.
    std::string key;
    for (const char c : folder.string()) {
        if (c == '%')
            key += "%25";
        else if (c == '/')
            key += "%2F";
        else
            key += c;
    }
    constexpr std::size_t kPiece = 200;
    fs::path result = *state / "lists";
    for (std::size_t at = 0; at < key.size(); at += kPiece)
        result /= key.substr(at, kPiece);
    return result;
}
