#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One record of a computer's: when it was made, by that computer's clock, and
// what it says.
struct TRecordEntry {
    std::string Device;
    std::int64_t TimeMs = 0;
    std::vector<std::string> Fields;
};

// Every computer's records of one kind, as far as they could be read.
struct TRecordReading {
    // Each file's records in the order they were written.
    std::vector<TRecordEntry> Entries;
    // Lines that were cut short (a write that was killed) or do not parse.
    std::size_t DamagedLines = 0;
    // Files that a newer version of the program wrote: read as far as their
    // lines are understood, and never rewritten.
    std::vector<std::string> NewerFiles;
};

// One record as its file holds it, read without a copy of its text.
struct TRecordLine {
    std::int64_t TimeMs = 0;
    // The file's number among the files read.
    std::uint32_t File = 0;
    // The fields as the file writes them, each behind a tab, still escaped;
    // empty for a record of no fields.
    std::string_view Fields;
};

// Every computer's records of one kind as their files hold them, each line
// known to parse: the reading of a million records without a string each.
struct TRecordText {
    // Each file's records in the order they were written, one file after the
    // other.
    std::vector<TRecordLine> Lines;
    // The computer of each file.
    std::vector<std::string> Devices;
    std::size_t DamagedLines = 0;
    std::vector<std::string> NewerFiles;
    // The files' bytes, where the lines' views point; each stays in its place
    // when the reading is moved.
    std::vector<std::unique_ptr<const std::string>> Bytes;
};

// The records of one kind (what was changed in the list, the quiz's answers)
// that each computer keeps in a file of its own, records/<kind>-<DEVICE>.txt in
// the word list's folder. A sync tool carries the files to every computer; as
// each has only one writer, two computers never change the same file, and the
// tool never needs to keep a conflict copy of one.
//
// A file begins with the line "quelvana-record <kind> <version>"; each record is
// one line, ended by LF: the time in milliseconds since 1970 (UTC), then its
// fields, all separated by tabs. Within a field a backslash, tab, LF and CR are
// written as \\, \t, \n and \r, so that any text survives. Records are only ever
// appended, so a save that is killed can cut no more than the last line.
class TRecordFiles final {
  public:
    static constexpr int kVersion = 1;

    TRecordFiles(std::filesystem::path listFolder, std::string kind, std::string device);

    // Appends one record to this computer's file, which is made with its first
    // line where it is not there yet; on the disk before it returns. A last line
    // cut short by a killed write is ended first, so that it stays one damaged
    // line. Throws EFileError "Cannot create file <name>".
    void Append(std::int64_t timeMs, const std::vector<std::string>& fields) const;
    // The same for several records at once, in one write.
    void Append(const std::vector<TRecordEntry>& entries) const;
    // Replaces this computer's file with these records, whole or not at all
    // (keeping the file small); a file a newer version wrote is left as it is.
    // Throws EFileError "Cannot create file <name>".
    void Rewrite(const std::vector<TRecordEntry>& entries) const;
    // The records of every computer's file of this kind.
    TRecordReading ReadAll() const;
    // The same, left as the files hold them.
    TRecordText ReadText() const;
    // Takes the first of the fields of a TRecordLine off them; false when none
    // is left.
    static bool TakeField(std::string_view& fields, std::string_view& field);
    // The text of a field that a TRecordLine holds.
    static std::string Unescaped(std::string_view field);
    // Removes what a Rewrite that was killed half way left of its new file;
    // only safe where no Rewrite of this computer's can be running.
    void RemoveStrayRewrite() const;

    const std::string& Device() const { return device_; }
    std::filesystem::path Folder() const { return listFolder_ / "records"; }
    std::filesystem::path OwnFile() const;

  private:
    std::filesystem::path RewritePath() const;

    std::filesystem::path listFolder_;
    std::string kind_;
    std::string device_;
};
