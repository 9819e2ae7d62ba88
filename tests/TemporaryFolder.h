#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTemporaryFolder final {
  public:
    TTemporaryFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "quelvana-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path_ = name;
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    ~TTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    // The file's last change moved a minute back, as for a file that another
    // program finished writing a while ago: a reader need not wait for it to settle.
    void WrittenAWhileAgo(const std::string& name) const {
        std::filesystem::last_write_time(File(name), std::filesystem::last_write_time(File(name)) -
                                                         std::chrono::minutes(1));
    }
    // Another program puts a new file in the place of this one, as sync tools
    // and most editors save.
    void ReplaceByRename(const std::string& name, const std::string& bytes) const {
        Write(name + ".new", bytes);
        WrittenAWhileAgo(name + ".new");
        std::filesystem::rename(File(name + ".new"), File(name));
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};
