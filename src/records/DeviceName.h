#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The name under which this computer keeps its records beside the word list:
// eight capital letters and digits, made at random on the first start and kept
// in the state folder, outside any folder a sync tool carries, so that no two
// computers share it. Where the state folder cannot be written, a name made
// from the host's name stands in, the same at every start.
std::string ThisDeviceName(const std::optional<std::filesystem::path>& stateFolder);
