#pragma once

#include "ContentHash.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What this computer remembers of a word list that a file-sync tool shares with
// others, so that a conflict copy can be merged three ways: the hash of its own
// last save, and the last version it took up from outside (which was then on
// the other computer too). The version that this computer's own saves were made
// on top of is the base of a merge: it is what both sides started from.
//
// The history lies outside the synced folder, so that it never travels. It is a
// help, never a need: where it cannot be written, or has been lost, merging
// falls back to keeping every line of both sides.
class TSyncHistory final {
  public:
    // No history: every merge keeps every line.
    TSyncHistory() = default;
    explicit TSyncHistory(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The folder for the history of the word list in this folder:
    // $XDG_STATE_HOME/quelvana/<key> (~/.local/state unless XDG_STATE_HOME
    // names an absolute folder), the key made from the folder's own path.
    // Nothing where neither is set.
    static std::optional<std::filesystem::path>
    DefaultFolderFor(const std::filesystem::path& listFolder);

    // The list read at start-up: a version other than this computer's last
    // save came from outside while the program was not running. Without a
    // last save, on a first start, nothing is known of it.
    void NoteStartedWith(std::string_view text);
    // A version another program put in place was taken up.
    void NoteTakenUp(std::string_view text);
    // This computer saved the text.
    void NoteOwnSave(std::string_view text);

    bool IsOwnLastSave(const TContentHash& hash) const;
    // The file that holds the base, when there is one.
    std::optional<std::string> BaseFile() const;

  private:
    std::filesystem::path File(const char* name) const { return folder_ / name; }
    std::optional<TContentHash> OwnLastSave() const;
    void Write(const char* name, std::string_view text) const;

    std::filesystem::path folder_;
    // A version was taken up since this computer last saved: the next save is
    // made on top of it.
    bool takenUpSinceOwnSave_ = false;
};
