/*
 * Merges a conflict copy into the text of the list and sorts out every way that can fail.
 * UniteWithCopy streams both sides through UniteLines and falls back to loading and sorting the
 * copy only when its lines turn out unordered. The copy's stamp, taken when it is opened, ties the
 * steps together: a result counts only if the file still matches it at the end. Failures come back
 * as variants instead of exceptions, while DifferenceFromCopy lets its exceptions reach the
 * caller.
 */
#include "CopyUnion.h"

#include "files/FileError.h"
#include "files/LineSource.h"
#include "files/TextFile.h"
#include "speed/Parallel.h"
#include "wordlist/WordList.h"

#include <cstdio>

namespace {

// The lines of a source but its last one.
class TAllButLastLine final : public TLineSource {
  public:
    // Reads one line ahead, since a line may be given out only once another is known to follow it:
    // from a, b, c come a and b, and from a single line comes nothing.
    explicit TAllButLastLine(TLineSource& source) : source_(source) {
        std::string_view line;
        if (source_.Next(line)) {
            ahead_.assign(line);
            haveAhead_ = true;
        }
    }
    bool Next(std::string_view& line) override {
        std::string_view next;
        if (!haveAhead_ || !source_.Next(next))
            return false;
        // The swap keeps the line given out in a buffer of its own, so that the view stays valid
        // while ahead_ takes the next one.
        current_.swap(ahead_);
        ahead_.assign(next);
        line = current_;
        return true;
    }

  private:
    TLineSource& source_;
    std::string current_;
    std::string ahead_;
    bool haveAhead_ = false;
};

// Whether the file's last byte is no line break: a copy cut short.
bool EndsMidLine(const std::string& fileName, const TFileStamp& stamp) {
    if (stamp.Size == 0)
        return false;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return false;
    char last = '\n';
    const bool read = std::fseek(file, -1, SEEK_END) == 0 && std::fread(&last, 1, 1, file) == 1;
    std::fclose(file);
    return read && last != '\n' && last != '\r';
}

} // namespace

TCopyUnion UniteWithCopy(std::string_view listText, const std::filesystem::path& copy) {
    const std::string copyFile = copy.string();
    TCopyUnited united;
    // Builds its reader of the list afresh on each call, so the second try after a failed first
    // one starts again from the top. CopyStamp must be set before the call, as the reserve is
    // reckoned from its size.
    const auto unite = [&](TLineSource& theirs, bool dropLastLine) {
        TTextLines ours(listText);
        // Room reserved and never written costs no memory.
        const std::size_t reserve =
            listText.size() + static_cast<std::size_t>(united.CopyStamp.Size);
        if (!dropLastLine)
            return UniteLines(ours, theirs, reserve);
        TAllButLastLine whole(theirs);
        return UniteLines(ours, whole, reserve);
    };
    try {
        TFileLines theirs(copyFile);
        united.CopyStamp = theirs.Stamp();
        united.LastLineCut = EndsMidLine(copyFile, united.CopyStamp);
        try {
            united.Lines = unite(theirs, united.LastLineCut);
        } catch (const ELinesOutOfOrder&) {
            // A copy written by hand or by another program need not be sorted:
            // it is read whole and sorted first, at the cost of holding it.
            TFileContent content = ReadFileWithStamp(copyFile);
            // The file was opened a second time here, so these bytes must be the ones that the
            // stamp and LastLineCut speak of.
            if (!content.Stamp.SameContentAs(united.CopyStamp))
                return TCopyChanging{};
            if (FindFirstByte(content.Bytes, '\0') != std::string::npos)
                return TCopyRefused{TCopyRefused::TWhy::NulByte};
            // "a\nb" becomes "a\n"; with no line break at all, npos + 1 is 0 and everything goes.
            if (united.LastLineCut)
                content.Bytes.erase(content.Bytes.find_last_of("\r\n") + 1);
            TWordList sorted;
            sorted.LoadText(std::move(content.Bytes));
            const std::string sortedText = sorted.Text();
            sorted.Clear();
            TTextLines sortedLines(sortedText);
            united.Lines = unite(sortedLines, false);
        }
        // Checked before Cut, so that a copy still being written is looked at again rather than
        // refused for what was half there.
        if (!TFileStamp::OfFile(copyFile).SameContentAs(united.CopyStamp))
            return TCopyChanging{};
        if (theirs.Cut())
            return TCopyRefused{TCopyRefused::TWhy::NulByte};
    } catch (const EFileError&) {
        return TCopyRefused{TCopyRefused::TWhy::Unreadable};
    } catch (const std::exception&) {
        // Memory ran out.
        return TCopyRefused{TCopyRefused::TWhy::TooLarge};
    }
    return united;
}

TLineDifference DifferenceFromCopy(const std::filesystem::path& copy, std::string_view listText) {
    TFileLines own(copy.string());
    TTextLines now(listText);
    return CountDifference(own, now);
}
