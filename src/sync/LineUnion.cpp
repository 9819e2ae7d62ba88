#include "LineUnion.h"

#include "wordlist/Collation.h"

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

// Goes through both sources in the list's order, giving each line once with
// how often each source holds it.
template <typename TEach>
void ForEachLine(TLineSource& one, TLineSource& other, const TEach& each) {
    TSortedSource oneLines(&one);
    TSortedSource otherLines(&other);
    std::string line;
    for (;;) {
        // The first line of both: lines equal under the order are the same
        // bytes, so each line is met at one moment in both sources.
        const TSortedSource* first = nullptr;
        for (const TSortedSource* source : {&oneLines, &otherLines})
            if (!source->AtEnd() && (!first || EntryLess(source->Head(), first->Head())))
                first = source;
        if (!first)
            return;
        line.assign(first->Head());
        const std::size_t inOne = oneLines.Take(line);
        each(std::string_view(line), inOne, otherLines.Take(line));
    }
}

} // namespace

TMergedLines UniteLines(TLineSource& ours, TLineSource& theirs, std::size_t reserve) {
    TMergedLines merged;
    merged.Text.reserve(reserve);
    ForEachLine(ours, theirs, [&](std::string_view line, std::size_t inOurs, std::size_t inTheirs) {
        const std::size_t count = std::max(inOurs, inTheirs);
        merged.Added += count - inOurs;
        for (std::size_t copy = 0; copy < count; ++copy) {
            merged.Text.append(line);
            merged.Text.append("\r\n");
        }
    });
    return merged;
}

TLineDifference CountDifference(TLineSource& first, TLineSource& second) {
    TLineDifference difference;
    ForEachLine(first, second, [&](std::string_view, std::size_t inFirst, std::size_t inSecond) {
        difference.OnlyInFirst += inFirst > inSecond ? inFirst - inSecond : 0;
        difference.OnlyInSecond += inSecond > inFirst ? inSecond - inFirst : 0;
    });
    return difference;
}
