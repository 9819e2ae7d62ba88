/*
 * Gives this computer a short name for its records. A valid name kept in the state folder wins;
 * otherwise a random one is made and stored there, and where that fails the name is computed from
 * the host's name.
 */
#include "DeviceName.h"

#include <fstream>
#include <random>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 32 symbols, without I, O, 0 and 1.
constexpr std::string_view kSymbols = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kLength = 8;

bool IsDeviceName(const std::string& text) {
    return text.size() == kLength && text.find_first_not_of(kSymbols) == std::string::npos;
}

std::string RandomName() {
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, kSymbols.size() - 1);
    std::string name;
    for (std::size_t i = 0; i < kLength; ++i)
        name += kSymbols[pick(source)];
    return name;
}

// The same name at every start on this host: the letters come from its name.
std::string HostName() {
    // One byte less than the array is offered, so the text ends in a zero even if the host's name
    // is cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::uint64_t mixed = 1469598103934665603ull;
    for (const char* c = host; *c; ++c)
        mixed = (mixed ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    std::string name;
    for (std::size_t i = 0; i < kLength; ++i, mixed /= kSymbols.size())
        name += kSymbols[mixed % kSymbols.size()];
    return name;
}

} // namespace

std::string ThisDeviceName(const std::optional<fs::path>& stateFolder) {
    if (!stateFolder)
        return HostName();
    const fs::path file = *stateFolder / "device";
    std::string name;
    // A missing file or a malformed name falls through to making a new one.
    if (std::ifstream kept(file); kept >> name && IsDeviceName(name))
        return name;
    name = RandomName();
    std::error_code error;
    fs::create_directories(*stateFolder, error);
    // Written beside the real file and renamed, so a write that fails halfway never leaves a
    // partial name in its place.
    const fs::path fresh = file.string() + ".new";
    {
        std::ofstream written(fresh, std::ios::trunc);
        written << name << '\n';
        if (!written.flush())
            return HostName();
    }
    fs::rename(fresh, file, error);
    return error ? HostName() : name;
}
