#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

// Walks the lines of a text as the file form reads them: a line ends at CR LF, a
// lone CR or a lone LF, and a final line needs no line break.
class TLineScanner final {
  public:
    explicit TLineScanner(std::string_view text)
        : text_(text), nextCr_(Find('\r', 0)), nextLf_(Find('\n', 0)) {}

    // The next line and the length of the line break behind it (0, 1 or 2);
    // false when the text is used up.
    bool Next(std::string_view& line, std::size_t& breakLength) {
        if (position_ >= text_.size())
            return false;
        if (nextCr_ < position_)
            nextCr_ = Find('\r', position_);
        if (nextLf_ < position_)
            nextLf_ = Find('\n', position_);
        const std::size_t end = std::min({nextCr_, nextLf_, text_.size()});
        line = text_.substr(position_, end - position_);
        if (end == text_.size())
            breakLength = 0;
        else if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
            breakLength = 2;
        else
            breakLength = 1;
        position_ = end + breakLength;
        return true;
    }

    std::size_t Offset(std::string_view line) const {
        return static_cast<std::size_t>(line.data() - text_.data());
    }

  private:
    // memchr finds each kind of line break at vector speed; the scanner keeps the
    // next of each and looks again only once it has passed it.
    std::size_t Find(char byte, std::size_t from) const {
        const void* found = std::memchr(text_.data() + from, byte, text_.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                     : std::numeric_limits<std::size_t>::max();
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t nextCr_;
    std::size_t nextLf_;
};
