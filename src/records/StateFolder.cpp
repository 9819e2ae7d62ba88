#include "StateFolder.h"

#include <cstdlib>

std::optional<std::filesystem::path> ProgramStateFolder() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (stateHome && std::filesystem::path(stateHome).is_absolute())
        return std::filesystem::path(stateHome) / "quelvana";
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "quelvana";
    return std::nullopt;
}
