#include "DeviceName.h"

#include <array>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsDeviceName(const std::string& name) {
    return name.size() == 8 && name.find_first_not_of(kLetters) == std::string::npos;
}

std::string NameFromHost() {
    std::array<char, 256> host{};
    ::gethostname(host.data(), host.size() - 1);
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : std::string(host.data()))
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    std::string name;
    for (int i = 0; i < 8; ++i, hash /= kLetters.size())
        name += kLetters[hash % kLetters.size()];
    return name;
}

} // namespace

std::string ThisDeviceName(const std::optional<std::filesystem::path>& stateFolder) {
    if (!stateFolder)
        return NameFromHost();
    const std::filesystem::path file = *stateFolder / "device";
    std::string name;
    if (std::ifstream in(file); in >> name && IsDeviceName(name))
        return name;
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    name.clear();
    for (int i = 0; i < 8; ++i)
        name += kLetters[pick(random)];
    std::error_code error;
    std::filesystem::create_directories(*stateFolder, error);
    std::ofstream out(file);
    out << name << '\n';
    out.close();
    return out ? name : NameFromHost();
}
