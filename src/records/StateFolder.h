#pragma once

#include <filesystem>
#include <optional>

// $XDG_STATE_HOME/quelvana (~/.local/state/quelvana unless XDG_STATE_HOME names
// an absolute folder): what this computer keeps for itself and never lets a
// sync tool carry. Nothing where neither is set.
std::optional<std::filesystem::path> ProgramStateFolder();
