#pragma once

#include "RecordFiles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The newest thing any computer's record says of one line.
struct TLineEvent {
    std::int64_t TimeMs = 0;
    bool Removed = false;
    // How often the line was in that computer's list after the change.
    std::size_t CountAfter = 0;
    std::string Device;
    // For the new form of an edited term: the line it took the place of.
    std::optional<std::string> Replaced;
};

// What the records of every computer together say of the lines they name.
class TChangeHistory final {
  public:
    // The newest record of the line; null where no record names it.
    const TLineEvent* NewestOf(std::string_view line) const;
    const std::unordered_map<std::string, TLineEvent>& Lines() const { return lines_; }
    // How many lines a list should hold of a line that it holds `count` times:
    // at most as many as remained where it was last removed, at least as many
    // as there were where it was last added; a line no record names as it is.
    std::size_t CountWanted(std::string_view line, std::size_t count) const;

    std::size_t DamagedLines = 0;
    std::vector<std::string> NewerFiles;

  private:
    friend class TChangeRecord;
    void Note(std::string line, TLineEvent event);

    std::unordered_map<std::string, TLineEvent> lines_;
};

// This computer's record of the changes it makes to the word list, beside the
// list in records/changes-<DEVICE>.txt, and the reading of every computer's. It
// is what lets a merge of two versions of the list tell a term one computer
// deleted from one the other never had: a line is only ever taken out where a
// record shows it removed after it was last added.
//
// Records: "+ <count> <line>" for a line added (with the line it replaced, for
// an edit), "- <count> <line>" for a line removed, the count being how often
// the line was in the list afterwards.
class TChangeRecord final {
  public:
    // Records older than this are passed over, by every computer alike: a very
    // old copy may then bring a term back, but none is taken away by a record
    // that has gone while the add that came after it is still there.
    static constexpr std::int64_t kKeptMs = 400LL * 24 * 60 * 60 * 1000;

    TChangeRecord(std::filesystem::path listFolder, std::string device);

    // Notes the changes of one step, in order, each with a time after any
    // record of its line, so that the order holds even where the clocks of two
    // computers differ. Throws EFileError when the record cannot be written.
    struct TChange {
        bool Removed = false;
        std::string Line;
        std::size_t CountAfter = 0;
        std::optional<std::string> Replaced;
    };
    void Note(const std::vector<TChange>& changes, std::int64_t nowMs);

    // Valid until the next call. The files are read again only where one of
    // them has changed since.
    const TChangeHistory& Read(std::int64_t nowMs) const;
    // What the records of every computer say, where they were last read: a
    // change to any record file shows as a different signature.
    std::string Signature() const;

    const TRecordFiles& Files() const { return files_; }

  private:
    void CompactIfLarge(std::int64_t nowMs) const;

    TRecordFiles files_;
    mutable TChangeHistory read_;
    mutable std::string readSignature_;
    mutable std::int64_t readAtMs_ = 0;
};
