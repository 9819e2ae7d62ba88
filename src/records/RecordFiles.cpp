#include "RecordFiles.h"

#include "wordlist/FileError.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Escaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (const char c : field) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<TRecordEntry> ParseRecord(std::string_view line) {
    TRecordEntry entry;
    const std::size_t tab = line.find('\t');
    const std::string_view time = line.substr(0, tab);
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), entry.TimeMs);
    if (error != std::errc() || end != time.data() + time.size() || time.empty())
        return std::nullopt;
    if (tab == std::string_view::npos)
        return entry;
    std::size_t start = tab + 1;
    while (true) {
        const std::size_t next = line.find('\t', start);
        std::optional<std::string> field = Unescaped(line.substr(start, next - start));
        if (!field)
            return std::nullopt;
        entry.Fields.push_back(std::move(*field));
        if (next == std::string_view::npos)
            return entry;
        start = next + 1;
    }
}

std::string FirstLine(const std::string& kind) {
    return "quelvana-record " + kind + " " + std::to_string(TRecordFiles::kVersion);
}

// The version a file's first line gives, for a file of this kind.
std::optional<int> VersionOf(std::string_view firstLine, const std::string& kind) {
    const std::string prefix = "quelvana-record " + kind + " ";
    if (firstLine.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view number = firstLine.substr(prefix.size());
    int version = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), version);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return version;
}

} // namespace

TRecordFiles::TRecordFiles(fs::path listFolder, std::string kind, std::string device)
    : listFolder_(std::move(listFolder)), kind_(std::move(kind)), device_(std::move(device)) {}

fs::path TRecordFiles::OwnFile() const {
    return Folder() / (kind_ + "-" + device_ + ".txt");
}

void TRecordFiles::Append(std::int64_t timeMs, const std::vector<std::string>& fields) const {
    const fs::path file = OwnFile();
    const std::string name = file.string();
    std::error_code error;
    fs::create_directories(Folder(), error);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EFileError::CannotCreate(name);
    std::string text;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size == 0) {
        text = FirstLine(kind_) + "\n";
    } else {
        char last = '\n';
        if (size < 0 || ::pread(fd, &last, 1, size - 1) != 1) {
            ::close(fd);
            throw EFileError::CannotCreate(name);
        }
        std::string head(64, '\0');
        const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::optional<int> version = VersionOf(head.substr(0, head.find('\n')), kind_);
        if (version && *version > kVersion) {
            ::close(fd);
            throw EFileError::CannotCreate(name);
        }
        if (last != '\n')
            text = "\n";
    }
    text += std::to_string(timeMs);
    for (const std::string& field : fields)
        text += "\t" + Escaped(field);
    text += "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw EFileError::CannotCreate(name);
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        throw EFileError::CannotCreate(name);
}

TRecordReading TRecordFiles::ReadAll() const {
    TRecordReading reading;
    std::error_code error;
    std::vector<fs::path> files;
    const std::string prefix = kind_ + "-";
    for (fs::directory_iterator it(Folder(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".txt"))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string name = file.filename().string();
        const std::string device = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        std::size_t start = text.find('\n');
        const std::optional<int> version =
            VersionOf(std::string_view(text).substr(0, start), kind_);
        if (!version || start == std::string::npos) {
            reading.DamagedLines += text.empty() ? 0 : 1;
            continue;
        }
        if (*version > kVersion)
            reading.NewerFiles.push_back(name);
        ++start;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                ++reading.DamagedLines;
                break;
            }
            std::optional<TRecordEntry> entry =
                ParseRecord(std::string_view(text).substr(start, end - start));
            if (entry) {
                entry->Device = device;
                reading.Entries.push_back(std::move(*entry));
            } else {
                ++reading.DamagedLines;
            }
            start = end + 1;
        }
    }
    return reading;
}
