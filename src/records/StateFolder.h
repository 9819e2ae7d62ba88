#pragma once

#include <filesystem>
#include <optional>

// $XDG_STATE_HOME/quelvana (~/.local/state/quelvana unless XDG_STATE_HOME names
// an absolute folder): what this computer keeps for itself and never lets a
// sync tool carry. Nothing where neither is set.
std::optional<std::filesystem::path> ProgramStateFolder();

// The folder within it for what is kept of the word list in this folder; each
// folder has its own, whatever their names.
std::optional<std::filesystem::path> StateFolderFor(const std::filesystem::path& listFolder);
