#include "ThreeWayMerge.h"

#include "Collation.h"

#include <algorithm>
#include <optional>

namespace {

// One source, looked at one line ahead, with the check of its order.
class TSortedSource final {
  public:
    explicit TSortedSource(TLineSource* source) : source_(source) { Advance(); }

    bool AtEnd() const { return !head_; }
    std::string_view Head() const { return *head_; }

    // How often the line is there, taking it and its repeats; the source must
    // not hold any line that sorts before it.
    std::size_t Take(std::string_view line) {
        std::size_t count = 0;
        while (head_ && *head_ == line) {
            ++count;
            Advance();
        }
        return count;
    }

  private:
    void Advance() {
        std::string_view line;
        if (!source_ || !source_->Next(line)) {
            head_.reset();
            return;
        }
        if (head_ && EntryLess(line, previous_))
            throw ELinesOutOfOrder();
        // The source's view lasts only until its next line: the line is kept.
        previous_.assign(line);
        head_ = std::string_view(previous_);
    }

    TLineSource* source_;
    std::string previous_;
    std::optional<std::string_view> head_;
};

std::size_t MergedCount(bool haveBase, std::size_t base, std::size_t ours, std::size_t theirs) {
    if (haveBase && ours == base)
        return theirs;
    if (haveBase && theirs == base)
        return ours;
    return std::max(ours, theirs);
}

} // namespace

TMergedLines MergeLines(TLineSource* base, TLineSource& ours, TLineSource& theirs,
                        std::size_t reserve) {
    TSortedSource baseLines(base);
    TSortedSource ourLines(&ours);
    TSortedSource theirLines(&theirs);
    TMergedLines merged;
    merged.Text.reserve(reserve);
    std::string line;
    for (;;) {
        // The first line of all three: lines equal under the order are the
        // same bytes, so each line is met at one moment in all the sources.
        const TSortedSource* first = nullptr;
        for (const TSortedSource* source : {&baseLines, &ourLines, &theirLines})
            if (!source->AtEnd() && (!first || EntryLess(source->Head(), first->Head())))
                first = source;
        if (!first)
            break;
        line.assign(first->Head());
        const std::size_t inBase = baseLines.Take(line);
        const std::size_t inOurs = ourLines.Take(line);
        const std::size_t inTheirs = theirLines.Take(line);
        const std::size_t count = MergedCount(base != nullptr, inBase, inOurs, inTheirs);
        if (count > inOurs)
            merged.Added += count - inOurs;
        else
            merged.Removed += inOurs - count;
        for (std::size_t copy = 0; copy < count; ++copy) {
            merged.Text.append(line);
            merged.Text.append("\r\n");
        }
    }
    return merged;
}
