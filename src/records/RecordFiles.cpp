/*
 * Keeps records as lines of text, in one file per computer and kind, and reads the files of all
 * computers together. Each line is a time followed by escaped fields, with a tab before each
 * field. Writing touches only this computer's own file, either by appending or by replacing it
 * through a temporary one. Reading splits the files in parallel into views of their bytes, and
 * fields are unescaped only when they are turned into entries. Lines that do not parse are counted
 * and passed over, so one bad line does not cost the others.
 */
#include "RecordFiles.h"

#include "files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "quelvana-record";

// Tabs separate fields and newlines end records, so neither may appear raw in a field. The
// backslash is doubled, which lets a real backslash before a t be told from an escaped tab.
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

std::string LineOf(std::int64_t timeMs, const std::vector<std::string>& fields) {
    std::string line = std::to_string(timeMs);
    for (const std::string& field : fields) {
        line += '\t';
        line += Escaped(field);
    }
    line += '\n';
    return line;
}

// Whether every backslash in the text begins an escape that Escaped writes.
bool EscapesAreWhole(std::string_view text) {
    constexpr std::string_view kEscaped = "\\tnr";
    // Steps over both characters of an escape, so the second backslash of a doubled one is not
    // taken for the start of another.
    for (std::size_t at = text.find('\\'); at != std::string_view::npos;
         at = text.find('\\', at + 2))
        if (at + 1 == text.size() || kEscaped.find(text[at + 1]) == std::string_view::npos)
            return false;
    return true;
}

// The record a line of a file holds; false where the line does not parse.
bool ParseLine(std::string_view line, TRecordLine& record) {
    const std::size_t tab = line.find('\t');
    const std::string_view time = line.substr(0, tab);
    // The number must fill the whole part before the tab: 12x is refused although it starts with
    // digits.
    const auto [end, error] =
        std::from_chars(time.data(), time.data() + time.size(), record.TimeMs);
    if (error != std::errc() || end != time.data() + time.size() || time.empty())
        return false;
    // The fields keep their leading tab, which tells a record without fields (empty) from one with
    // a single empty field (just a tab). TakeField relies on it.
    record.Fields = tab == std::string_view::npos ? std::string_view() : line.substr(tab);
    return EscapesAreWhole(record.Fields);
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

// One write may take only part of the bytes, so it goes on with the rest, and repeats a call that
// a signal interrupted. Zero bytes written counts as failure, which keeps the loop from running
// forever.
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
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError::CannotOpen(file.string());
    struct stat info {};
    std::string bytes;
    // Read at once at the size the file has, and on where it grows meanwhile.
    bytes.resize(::fstat(fd, &info) == 0 && info.st_size > 0
                     ? static_cast<std::size_t>(info.st_size) + 1
                     : std::size_t{1} << 16);
    std::size_t size = 0;
    for (;;) {
        // The buffer starts one byte larger than the reported size, so a file that has not grown
        // reaches the read that returns 0 without being doubled first.
        if (size == bytes.size())
            bytes.resize(2 * bytes.size());
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            throw EFileError::CannotOpen(file.string());
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

// The records of one computer's file.
struct TFileText {
    // The lines are views into these bytes. Held through a pointer, the string stays where it is
    // when this struct is moved; moving a short string itself could leave the views dangling.
    std::unique_ptr<const std::string> Bytes;
    std::vector<TRecordLine> Lines;
    std::size_t DamagedLines = 0;
    bool Newer = false;
};

TFileText ReadOneFile(const fs::path& file, const std::string& kind) {
    TFileText text;
    try {
        text.Bytes = std::make_unique<const std::string>(ReadFile(file));
    } catch (const EFileError&) {
        // A file that cannot be read counts as having no records and no damage, and its Bytes stay
        // null.
        return text;
    }
    const std::string_view bytes = *text.Bytes;
    const std::size_t firstEnd = bytes.find('\n');
    const int version =
        firstEnd == std::string::npos ? 0 : VersionOf(bytes.substr(0, firstEnd), kind);
    // Without a valid first line nothing else in the file is read, and the whole file counts as
    // one damaged line. An empty file ends up here too.
    if (version == 0) {
        ++text.DamagedLines;
        return text;
    }
    // A file of a later version is still read line by line; the flag only lets the caller report
    // it.
    text.Newer = version > TRecordFiles::kVersion;
    TRecordLine record;
    for (std::size_t at = firstEnd + 1; at < bytes.size();) {
        const std::size_t lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos) {
            // Cut short by a write that did not finish.
            ++text.DamagedLines;
            break;
        }
        if (ParseLine(bytes.substr(at, lineEnd - at), record))
            text.Lines.push_back(record);
        else
            ++text.DamagedLines;
        at = lineEnd + 1;
    }
    return text;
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

// Adds the records at the end of this computer's file, creating folder and file where needed. All
// of them go into one buffer, and success means that they have been flushed to disk. After an
// exception some of them may still be in the file.
void TRecordFiles::Append(const std::vector<TRecordEntry>& entries) const {
    const fs::path file = OwnFile();
    std::error_code ignored;
    fs::create_directories(Folder(), ignored);
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFileError::CannotCreate(file.string());
    struct stat info {};
    std::string bytes;
    // An empty file gets its header first. In any other, the last byte is read back, which is why
    // the file is opened for reading too: if it is not a newline, a line was left unfinished and
    // has to be ended, or the first new record would run on from it. Should the read fail, nothing
    // is added.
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

// Replaces the file's whole content with the given entries, so whatever the caller leaves out is
// gone.
void TRecordFiles::Rewrite(const std::vector<TRecordEntry>& entries) const {
    const fs::path file = OwnFile();
    try {
        const std::string bytes = ReadFile(file);
        // A file already written in a later version is left as it is, without an error, since
        // rewriting it would put this version's header on it.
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
    // The bytes are flushed before the rename, so the real name never comes to stand for content
    // that is not yet on disk. Both files lie in one folder, which lets the rename replace the old
    // file in a single step.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code error;
    if (written)
        fs::rename(fresh, file, error);
    // On failure the old file is still in place; only the temporary one is removed.
    if (!written || error) {
        fs::remove(fresh, error);
        throw EFileError::CannotCreate(file.string());
    }
}

// A name that sync tools are told to leave alone, as for every temporary file
// of the program's.
fs::path TRecordFiles::RewritePath() const {
    // The ending also keeps ReadText from taking a half-written file for a record file, as it
    // accepts only names ending in .txt.
    return Folder() / ("." + OwnFile().filename().string() + ".quelvana-new");
}

// Clears what a rewrite that was interrupted before its rename left behind; a missing file is no
// error. It must not run during a rewrite, whose file it would delete.
void TRecordFiles::RemoveStrayRewrite() const {
    std::error_code ignored;
    fs::remove(RewritePath(), ignored);
}

TRecordText TRecordFiles::ReadText() const {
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
    // Folder order is unspecified; sorting gives the same files the same order, and with it the
    // same indexes, at every reading.
    std::sort(files.begin(), files.end());
    // Each computer's file is read on a core of its own.
    std::vector<std::future<TFileText>> readings;
    for (const fs::path& file : files)
        readings.push_back(std::async(std::launch::async, ReadOneFile, file, kind_));
    TRecordText text;
    // Results are taken in the order of the files, not in the order the readings finish, so the
    // line order does not depend on timing.
    for (std::size_t f = 0; f < files.size(); ++f) {
        TFileText part = readings[f].get();
        const std::string name = files[f].filename().string();
        // The device name runs up to the first dash or dot behind the prefix:
        // changes-ABCD2345-copy.txt gives ABCD2345, so a copy counts for the same device as its
        // original.
        text.Devices.push_back(
            name.substr(prefix.size(), name.find_first_of("-.", prefix.size()) - prefix.size()));
        if (part.Newer)
            text.NewerFiles.push_back(name);
        text.DamagedLines += part.DamagedLines;
        // The index leads from a line to its entry in Devices, so one must be pushed for every
        // file, even one without lines.
        for (TRecordLine& line : part.Lines)
            line.File = static_cast<std::uint32_t>(f);
        if (text.Lines.empty())
            text.Lines = std::move(part.Lines);
        else
            text.Lines.insert(text.Lines.end(), part.Lines.begin(), part.Lines.end());
        // The result has to own the bytes as long as its lines are used, because their fields
        // point into them.
        text.Bytes.push_back(std::move(part.Bytes));
    }
    return text;
}

// Takes the first field off the front, still escaped. From tab a tab b it yields a and leaves tab
// b; the next call yields b and leaves nothing, and the one after returns false. A lone tab yields
// one empty field.
bool TRecordFiles::TakeField(std::string_view& fields, std::string_view& field) {
    if (fields.empty())
        return false;
    const std::size_t next = fields.find('\t', 1);
    field = fields.substr(1, next == std::string_view::npos ? next : next - 1);
    fields.remove_prefix(next == std::string_view::npos ? fields.size() : next);
    return true;
}

std::string TRecordFiles::Unescaped(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    // The lines read are known to hold whole escapes only.
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // Steps to the character behind the backslash without a bounds check, so a field must have
        // passed EscapesAreWhole before it comes here; a backslash at the end would read beyond
        // the field.
        switch (field[++i]) {
        case 't':
            text += '\t';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        // What remains is the doubled backslash, which gives a single one.
        default:
            text += field[i];
        }
    }
    return text;
}

// Copies every record into strings of its own, so the entries stay valid after the file bytes are
// released at the end. They come file by file in name order, not sorted by time across computers.
TRecordReading TRecordFiles::ReadAll() const {
    TRecordText text = ReadText();
    TRecordReading reading;
    reading.DamagedLines = text.DamagedLines;
    reading.NewerFiles = std::move(text.NewerFiles);
    reading.Entries.reserve(text.Lines.size());
    for (const TRecordLine& line : text.Lines) {
        TRecordEntry& entry = reading.Entries.emplace_back();
        entry.Device = text.Devices[line.File];
        entry.TimeMs = line.TimeMs;
        std::string_view fields = line.Fields;
        for (std::string_view field; TakeField(fields, field);)
            entry.Fields.push_back(Unescaped(field));
    }
    return reading;
}
