#pragma once

#include "FileStamp.h"
#include "LineScanner.h"

#include <string>
#include <string_view>

// A file read from start to end in pieces of a fixed size, so that a file of any
// size is gone through without being held whole.
class TFileChunks final {
  public:
    // Throws EFileError("Cannot open file <fileName>") here and in Next.
    explicit TFileChunks(const std::string& fileName);
    TFileChunks(const TFileChunks&) = delete;
    TFileChunks& operator=(const TFileChunks&) = delete;
    ~TFileChunks();

    // The next piece, valid until the next call; false at the end.
    bool Next(std::string_view& chunk);
    // The stamp of the open file: the version being read, whatever the name
    // leads to meanwhile.
    TFileStamp Stamp() const;

  private:
    std::string fileName_;
    int fd_ = -1;
    std::string buffer_;
};

// Lines given one at a time, in the order they lie.
class TLineSource {
  public:
    // The next line, without its line break, valid until the next call; false
    // when there are no more.
    virtual bool Next(std::string_view& line) = 0;

  protected:
    ~TLineSource() = default;
};

// The lines of a text held in memory, split as the file form reads them.
class TTextLines final : public TLineSource {
  public:
    explicit TTextLines(std::string_view text) : scanner_(text) {}
    bool Next(std::string_view& line) override {
        std::size_t breakLength = 0;
        return scanner_.Next(line, breakLength);
    }

  private:
    TLineScanner scanner_;
};

// The lines of a file, read piece by piece and split as the file form reads
// them: at CR LF, a lone CR or a lone LF; a final line needs no line break. The
// first NUL byte ends the text, and is noted.
class TFileLines final : public TLineSource {
  public:
    // Throws EFileError("Cannot open file <fileName>") here and in Next.
    explicit TFileLines(const std::string& fileName) : chunks_(fileName) {}
    bool Next(std::string_view& line) override;
    // Whether a NUL byte ended the text before the file did.
    bool Cut() const { return cut_; }
    TFileStamp Stamp() const { return chunks_.Stamp(); }

  private:
    // Reads on until a line break lies behind the position, or the file ends.
    void FillPastLineBreak();

    TFileChunks chunks_;
    std::string pending_;
    std::size_t position_ = 0;
    bool ended_ = false;
    bool cut_ = false;
};
