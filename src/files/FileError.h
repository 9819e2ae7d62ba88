#pragma once

#include <stdexcept>
#include <string>

// A file that cannot be read or written. The message is the one the user sees:
// "Cannot open file data.txt", "Cannot create file data.txt".
class EFileError final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;

    static EFileError CannotOpen(const std::string& fileName) {
        return EFileError("Cannot open file " + fileName);
    }
    static EFileError CannotCreate(const std::string& fileName) {
        return EFileError("Cannot create file " + fileName);
    }
};
