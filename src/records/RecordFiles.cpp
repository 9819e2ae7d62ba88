#include "RecordFiles.h"

#include "files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "quelvana-record";

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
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
            return false;
        }
    }
    return true;
}

std::string LineOf(std::int64_t timeMs, const std::vector<std::string>& fields) {
    std::string line = std::to_string(timeMs);
    for (const std::string& field : fields) {
        line += '\t';
        line += Escaped(field);
    }
    line += '\n';
    return line;
}

bool ParseLine(std::string_view line, TRecordEntry& entry) {
    const std::size_t tab = line.find('\t');
    const std::string_view time = line.substr(0, tab);
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), entry.TimeMs);
    if (error != std::errc() || end != time.data() + time.size() || time.empty())
        return false;
    entry.Fields.clear();
    if (tab == std::string_view::npos)
        return true;
    for (std::size_t at = tab + 1;;) {
        const std::size_t next = line.find('\t', at);
        std::string field;
        if (!Unescape(line.substr(at, next == std::string_view::npos ? next : next - at), field))
            return false;
        entry.Fields.push_back(std::move(field));
        if (next == std::string_view::npos)
            return true;
        at = next + 1;
    }
}

// The version the first line names; 0 where it is not a record file of this kind.
int VersionOf(std::string_view firstLine, const std::string& kind) {
    std::istringstream words{std::string(firstLine)};
    std::string mark, itsKind;
    int version = 0;
    if (!(words >> mark >> itsKind >> version) || mark != kMark || itsKind != kind)
        return 0;
    return version;
}

std::string Header(const std::string& kind) {
    return std::string(kMark) + " " + kind + " " + std::to_string(TRecordFiles::kVersion) + "\n";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReadFile(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        throw EFileError::CannotOpen(file.string());
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        throw EFileError::CannotOpen(file.string());
    return bytes;
}

// The records of one computer's file.
TRecordReading ReadOneFile(const fs::path& file, const std::string& name, const std::string& kind,
                           const std::string& device) {
    TRecordReading reading;
    std::string bytes;
    try {
        bytes = ReadFile(file);
    } catch (const EFileError&) {
        return reading;
    }
    const std::size_t firstEnd = bytes.find('\n');
    const int version = firstEnd == std::string::npos
                            ? 0
                            : VersionOf(std::string_view(bytes).substr(0, firstEnd), kind);
    if (version == 0) {
        ++reading.DamagedLines;
        return reading;
    }
    if (version > TRecordFiles::kVersion)
        reading.NewerFiles.push_back(name);
    TRecordEntry record;
    for (std::size_t at = firstEnd + 1; at < bytes.size();) {
        const std::size_t lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos) {
            // Cut short by a write that did not finish.
            ++reading.DamagedLines;
            break;
        }
        if (ParseLine(std::string_view(bytes).substr(at, lineEnd - at), record)) {
            record.Device = device;
            reading.Entries.push_back(std::move(record));
            record = {};
        } else {
            ++reading.DamagedLines;
        }
        at = lineEnd + 1;
    }
    return reading;
}

} // namespace

TRecordFiles::TRecordFiles(fs::path listFolder, std::string kind, std::string device)
    : listFolder_(std::move(listFolder)), kind_(std::move(kind)), device_(std::move(device)) {}

fs::path TRecordFiles::OwnFile() const {
    return Folder() / (kind_ + "-" + device_ + ".txt");
}

void TRecordFiles::Append(std::int64_t timeMs, const std::vector<std::string>& fields) const {
    Append({{device_, timeMs, fields}});
}

void TRecordFiles::Append(const std::vector<TRecordEntry>& entries) const {
    const fs::path file = OwnFile();
    std::error_code ignored;
    fs::create_directories(Folder(), ignored);
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFileError::CannotCreate(file.string());
    struct stat info {};
    std::string bytes;
    if (::fstat(fd, &info) == 0 && info.st_size == 0) {
        bytes = Header(kind_);
    } else if (char last = '\n'; ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        // A lone backslash at its end keeps the cut line from ever parsing.
        bytes = "\\\n";
    }
    for (const TRecordEntry& entry : entries)
        bytes += LineOf(entry.TimeMs, entry.Fields);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written)
        throw EFileError::CannotCreate(file.string());
}

void TRecordFiles::Rewrite(const std::vector<TRecordEntry>& entries) const {
    const fs::path file = OwnFile();
    try {
        const std::string bytes = ReadFile(file);
        if (VersionOf(std::string_view(bytes).substr(0, bytes.find('\n')), kind_) > kVersion)
            return;
    } catch (const EFileError&) {
    }
    std::string bytes = Header(kind_);
    for (const TRecordEntry& entry : entries)
        bytes += LineOf(entry.TimeMs, entry.Fields);
    const fs::path fresh = RewritePath();
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFileError::CannotCreate(file.string());
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code error;
    if (written)
        fs::rename(fresh, file, error);
    if (!written || error) {
        fs::remove(fresh, error);
        throw EFileError::CannotCreate(file.string());
    }
}

// A name that sync tools are told to leave alone, as for every temporary file
// of the program's.
fs::path TRecordFiles::RewritePath() const {
    return Folder() / ("." + OwnFile().filename().string() + ".quelvana-new");
}

void TRecordFiles::RemoveStrayRewrite() const {
    std::error_code ignored;
    fs::remove(RewritePath(), ignored);
}

TRecordReading TRecordFiles::ReadAll() const {
    const std::string prefix = kind_ + "-";
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(Folder(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // A sync tool's copy of a file (were two computers ever to share a
        // name) is read as well: it holds records too.
        if (name.starts_with(prefix) && name.ends_with(".txt"))
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    // Each computer's file is read on a core of its own.
    std::vector<std::future<TRecordReading>> readings;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string device =
            name.substr(prefix.size(), name.find_first_of("-.", prefix.size()) - prefix.size());
        readings.push_back(std::async(std::launch::async, ReadOneFile, file, name, kind_, device));
    }
    TRecordReading reading;
    for (std::future<TRecordReading>& one : readings) {
        TRecordReading part = one.get();
        if (reading.Entries.empty())
            reading.Entries = std::move(part.Entries);
        else
            std::move(part.Entries.begin(), part.Entries.end(),
                      std::back_inserter(reading.Entries));
        reading.DamagedLines += part.DamagedLines;
        std::move(part.NewerFiles.begin(), part.NewerFiles.end(),
                  std::back_inserter(reading.NewerFiles));
    }
    return reading;
}
