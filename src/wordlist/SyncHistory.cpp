#include "SyncHistory.h"

#include "TextFile.h"

#include <cstdlib>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnSave = "own-save";
constexpr const char* kTakenUp = "taken-up.txt";
constexpr const char* kBase = "base.txt";

} // namespace

std::optional<fs::path> TSyncHistory::DefaultFolderFor(const fs::path& listFolder) {
    fs::path state;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_STATE_HOME is to be ignored, like an unset one.
    if (stateHome && fs::path(stateHome).is_absolute())
        state = stateHome;
    else if (home && *home)
        state = fs::path(home) / ".local" / "state";
    else
        return std::nullopt;
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::absolute(listFolder, error), error);
    if (error)
        return std::nullopt;
    // The key is readable, so that a learner can tell which folder a history
    // belongs to, and short enough for any file system.
    std::string key = folder.string();
    for (char& c : key)
        if (c == '/')
            c = '%';
    if (key.size() > 120)
        key = key.substr(key.size() - 100) + "-" + TContentHash::Of(folder.string()).ToText();
    for (char& c : key)
        if (c == ' ')
            c = '_';
    return state / "quelvana" / key;
}

void TSyncHistory::NoteStartedWith(std::string_view text) {
    // On a first start nothing tells where the list came from: it may be one
    // the other computer never had, and so is no base.
    const std::optional<TContentHash> own = OwnLastSave();
    if (own && !(*own == TContentHash::Of(text)))
        NoteTakenUp(text);
}

void TSyncHistory::NoteTakenUp(std::string_view text) {
    Write(kTakenUp, text);
    takenUpSinceOwnSave_ = true;
}

void TSyncHistory::NoteOwnSave(std::string_view text) {
    if (folder_.empty())
        return;
    std::error_code error;
    if (takenUpSinceOwnSave_)
        fs::rename(File(kTakenUp), File(kBase), error);
    takenUpSinceOwnSave_ = false;
    Write(kOwnSave, TContentHash::Of(text).ToText() + "\n");
}

bool TSyncHistory::IsOwnLastSave(const TContentHash& hash) const {
    const std::optional<TContentHash> own = OwnLastSave();
    return own && *own == hash;
}

std::optional<std::string> TSyncHistory::BaseFile() const {
    std::error_code error;
    if (folder_.empty() || !fs::is_regular_file(File(kBase), error))
        return std::nullopt;
    return File(kBase).string();
}

std::optional<TContentHash> TSyncHistory::OwnLastSave() const {
    if (folder_.empty())
        return std::nullopt;
    try {
        std::string text = ReadWholeFile(File(kOwnSave).string());
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return TContentHash::FromText(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TSyncHistory::Write(const char* name, std::string_view text) const {
    if (folder_.empty())
        return;
    try {
        std::error_code error;
        fs::create_directories(folder_, error);
        ReplaceFileAtomically(File(name).string(), text);
    } catch (const std::exception&) {
        // A history that cannot be written only makes the next merge keep more.
    }
}
