#include "WordList.h"

#include "Collation.h"
#include "SortedPrefix.h"
#include "Trim.h"
#include "files/LineScanner.h"
#include "files/TextFile.h"
#include "speed/ByteSearch.h"
#include "speed/LargePages.h"
#include "speed/Parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Bytes that can never be part of a stored line: the file form would split or end it there.
constexpr std::string_view kLineEnders("\r\n\0", 3);

// The line that holds the offset, looked for from the line of the last find on:
// finds come in text order and mostly close together, so the search gallops
// forward before it halves.
std::vector<std::size_t>::const_iterator
LastStartAtOrBefore(std::vector<std::size_t>::const_iterator from,
                    std::vector<std::size_t>::const_iterator end, std::size_t offset) {
    std::ptrdiff_t step = 1;
    while (step < end - from && from[step] <= offset)
        step *= 2;
    const auto limit = step < end - from ? from + step : end;
    return std::upper_bound(from + step / 2, limit, offset) - 1;
}

// The line that begins at the offset. It ends at the first CR or LF, or at the
// NUL behind the text's last byte: the text holds no NUL of its own, since a
// load cuts it at the first.
std::string_view LineAt(const std::string& text, std::size_t offset) {
    const char* const begin = text.c_str() + offset;
    return {begin, std::strcspn(begin, "\r\n")};
}

// Sorts the records by their bits from lowBit up, as unsigned numbers, a byte
// at a time from the lowest up, through the scratch: each pass keeps the order
// the one before left among equal bytes.
void SortByHighBits(std::size_t* records, std::size_t count, int lowBit,
                    std::vector<std::size_t>& scratch) {
    if (scratch.size() < count)
        scratch.resize(count);
    std::size_t* from = records;
    std::size_t* to = scratch.data();
    for (int shift = lowBit; shift < 64; shift += 8) {
        const auto digitOf = [shift](std::size_t record) { return (record >> shift) & 0xFF; };
        std::array<std::size_t, 256> place{};
        for (std::size_t index = 0; index < count; ++index)
            ++place[digitOf(from[index])];
        // A byte that all records share leaves their order as it is.
        if (place[digitOf(from[0])] == count)
            continue;
        std::size_t first = 0;
        for (std::size_t& digitPlace : place)
            first += std::exchange(digitPlace, first);
        for (std::size_t index = 0; index < count; ++index)
            to[place[digitOf(from[index])]++] = from[index];
        std::swap(from, to);
    }
    if (from != records)
        std::copy(from, from + count, records);
}

// Sorts records whose bits from lowBit up, read as a number, order them where
// they differ: by those bits a byte at a time, which costs a few passes over
// the records instead of a comparison for each step of a binary sort, and only
// the runs that share them by the comparison. A few records are sorted by
// comparison alone, where the passes would cost more.
template <typename TBefore>
void SortRecords(std::size_t* first, std::size_t* last, int lowBit, const TBefore& before,
                 std::vector<std::size_t>& scratch) {
    constexpr std::ptrdiff_t kFewestForBytes = 256;
    if (last - first < kFewestForBytes) {
        std::sort(first, last, before);
        return;
    }
    SortByHighBits(first, static_cast<std::size_t>(last - first), lowBit, scratch);
    for (std::size_t* same = first; same != last;) {
        std::size_t* const end = std::find_if(
            same + 1, last, [&](std::size_t record) { return ((record ^ *same) >> lowBit) != 0; });
        if (end - same > 1)
            std::sort(same, end, before);
        same = end;
    }
}

} // namespace

TWordList::TWordList() : starts_{0} {}

void TWordList::Load(const std::string& fileName) {
    Clear();
    LoadText(ReadWholeFile(fileName));
}

void TWordList::LoadText(std::string text) {
    Clear();
    if (const std::size_t nul = FindFirstByte(text, '\0'); nul != std::string::npos)
        text.resize(nul);
    if (!AdoptIfSorted(text))
        SortAndAdopt(text);
}

// Where each part of the text begins when it is cut into parts of whole lines,
// each just after a LF, which always ends a line; the last element is the end.
std::vector<std::size_t> TWordList::PartStarts(std::string_view text, std::size_t parts) {
    std::vector<std::size_t> starts(parts + 1, text.size());
    starts[0] = 0;
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t lineFeed =
            text.find('\n', std::max(starts[part - 1], text.size() / parts * part));
        starts[part] = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
    }
    return starts;
}

// A file this program saved is already in its final form: sorted, CR LF after
// every line. It becomes the list as it is, without a copy. The text is looked
// at in pieces, on several cores: first each piece checks its lines and their
// breaks, and stops at the first fault, so that a file out of order costs
// little; then each piece counts its lines, and writes their starts in place.
bool TWordList::AdoptIfSorted(std::string& text) {
    const std::size_t pieces = PiecesFor(text.size());
    const std::vector<std::size_t> pieceStarts = PartStarts(text, pieces);
    const auto piece = [&](std::size_t index) {
        return std::string_view(text).substr(pieceStarts[index],
                                             pieceStarts[index + 1] - pieceStarts[index]);
    };
    std::vector<char> inOrder(pieces, 0);
    // Each piece's first and last line, for the check where two pieces meet.
    std::vector<std::string_view> firstLine(pieces);
    std::vector<std::string_view> lastLine(pieces);
    RunParts(pieces, [&](std::size_t index) {
        TLineScanner scanner(piece(index));
        std::string_view line;
        std::string_view previous;
        std::size_t breakLength = 0;
        bool first = true;
        while (scanner.Next(line, breakLength)) {
            if (breakLength != kLineBreak.size() || (!first && EntryLess(line, previous)))
                return;
            if (first)
                firstLine[index] = line;
            first = false;
            previous = line;
        }
        lastLine[index] = previous;
        inOrder[index] = 1;
    });
    if (std::count(inOrder.begin(), inOrder.end(), 0) > 0)
        return false;
    std::optional<std::string_view> before;
    for (std::size_t index = 0; index < pieces; ++index) {
        if (piece(index).empty())
            continue;
        if (before && EntryLess(firstLine[index], *before))
            return false;
        before = lastLine[index];
    }

    // Every line ends in CR LF, so a line begins after each LF.
    std::vector<std::size_t> firstIndex(pieces + 1, 0);
    RunParts(pieces, [&](std::size_t index) {
        const std::string_view lines = piece(index);
        firstIndex[index + 1] =
            static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    });
    for (std::size_t index = 1; index <= pieces; ++index)
        firstIndex[index] += firstIndex[index - 1];
    std::vector<std::size_t> starts;
    starts.reserve(firstIndex[pieces] + firstIndex[pieces] / 8 + 1);
    AdviseLargePages(starts.data(), starts.capacity() * sizeof(std::size_t));
    starts.resize(firstIndex[pieces] + 1);
    RunParts(pieces, [&](std::size_t index) {
        std::size_t at = pieceStarts[index];
        for (std::size_t line = firstIndex[index]; line < firstIndex[index + 1]; ++line) {
            starts[line] = at;
            at = text.find('\n', at) + 1;
        }
    });
    starts.back() = text.size();
    text_ = std::move(text);
    starts_ = std::move(starts);
    return true;
}

void TWordList::SortAndAdopt(const std::string& text) {
    // Lines are sorted in buckets by the weights of their first two bytes: every
    // line of a bucket sorts before every line of the next, so that the buckets
    // are sorted and copied into place each on its own, with no merge after.
    constexpr int kBucketBits = 16;
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    const auto bucketOf = [](std::uint64_t prefix) {
        return static_cast<std::size_t>(prefix >> (64 - kBucketBits));
    };
    // Each line is sorted as one 64-bit record, held where its start will go:
    // its offset in the text in as few low bits as the text's size allows, and
    // above them as much of its collation prefix after the bucket's bytes as
    // fits. The prefix decides most comparisons without touching the lines,
    // which lie scattered over the text; a record is no larger than the start
    // that takes its place, so that the sort needs no memory of its own.
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    const int offsetBits = std::bit_width(text.size());
    const std::uint64_t offsetMask = (std::uint64_t{1} << offsetBits) - 1;
    const auto recordOf = [offsetMask](std::uint64_t prefix, std::size_t offset) {
        return ((prefix << kBucketBits) & ~offsetMask) | offset;
    };
    const auto lineOf = [&text, offsetMask](std::uint64_t record) {
        return LineAt(text, record & offsetMask);
    };
    const auto before = [&](std::uint64_t a, std::uint64_t b) {
        const bool samePrefix = (a ^ b) <= offsetMask;
        return samePrefix ? EntryLess(lineOf(a), lineOf(b)) : a < b;
    };
    // The top bits, at most 32 of them and none of the offset, that put a
    // bucket's records in order byte by byte before any is compared.
    const int radixLowBit = std::max(offsetBits, 32);

    const std::size_t parts = PartsFor(text.size());
    const std::vector<std::size_t> partStarts = PartStarts(text, parts);
    const auto eachLine = [&](std::size_t part, const auto& take) {
        const std::string_view region = std::string_view(text).substr(
            partStarts[part], partStarts[part + 1] - partStarts[part]);
        TLineScanner scanner(region);
        std::string_view line;
        std::size_t breakLength = 0;
        while (scanner.Next(line, breakLength))
            take(line, partStarts[part] + scanner.Offset(line));
    };

    // Each part counts its lines in each bucket, and the bytes they take in the
    // sorted text. Then the line counts become the place where the part writes
    // the first of them, so that the records are written straight into bucket
    // order without a copy between.
    std::vector<std::vector<std::size_t>> place(parts, std::vector<std::size_t>(kBuckets, 0));
    std::vector<std::vector<std::size_t>> bytes(parts, std::vector<std::size_t>(kBuckets, 0));
    RunParts(parts, [&](std::size_t part) {
        eachLine(part, [&](std::string_view line, std::size_t) {
            const std::size_t bucket = bucketOf(CollationPrefix(line));
            ++place[part][bucket];
            bytes[part][bucket] += line.size() + kLineBreak.size();
        });
    });
    std::vector<std::size_t> bucketStarts(kBuckets + 1, 0);
    std::vector<std::size_t> bucketFirstBytes(kBuckets + 1, 0);
    std::size_t lines = 0;
    std::size_t sortedBytes = 0;
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
        bucketStarts[bucket] = lines;
        bucketFirstBytes[bucket] = sortedBytes;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t count = place[part][bucket];
            place[part][bucket] = lines;
            lines += count;
            sortedBytes += bytes[part][bucket];
        }
    }
    bucketStarts[kBuckets] = lines;
    bucketFirstBytes[kBuckets] = sortedBytes;
    bytes = {};

    std::vector<std::size_t> starts;
    starts.reserve(lines + lines / 8 + 1);
    AdviseLargePages(starts.data(), starts.capacity() * sizeof(std::size_t));
    FaultInOnAllCores(starts.data(), (lines + 1) * sizeof(std::size_t));
    starts.resize(lines + 1);
    starts[lines] = sortedBytes;
    RunParts(parts, [&](std::size_t part) {
        std::vector<std::size_t>& next = place[part];
        eachLine(part, [&](std::string_view line, std::size_t offset) {
            const std::uint64_t prefix = CollationPrefix(line);
            starts[next[bucketOf(prefix)]++] = recordOf(prefix, offset);
        });
    });
    place = {};

    // Runs of whole buckets of about as many lines each, a few for each thread,
    // so that a thread held up by other programs leaves its share to the others.
    const std::size_t pieces = PiecesFor(text.size());
    std::vector<std::size_t> pieceBuckets = {0};
    for (std::size_t bucket = 1; bucket < kBuckets; ++bucket)
        if (bucketStarts[bucket] * pieces >= lines * pieceBuckets.size() &&
            bucketStarts[bucket] > bucketStarts[pieceBuckets.back()])
            pieceBuckets.push_back(bucket);
    pieceBuckets.push_back(kBuckets);
    const std::size_t runs = pieceBuckets.size() - 1;
    const auto firstLineOf = [&](std::size_t run) { return bucketStarts[pieceBuckets[run]]; };
    RunParts(runs, [&](std::size_t run) {
        std::vector<std::size_t> scratch;
        for (std::size_t bucket = pieceBuckets[run]; bucket < pieceBuckets[run + 1]; ++bucket)
            SortRecords(starts.data() + bucketStarts[bucket],
                        starts.data() + bucketStarts[bucket + 1], radixLowBit, before, scratch);
    });

    std::string sorted;
    sorted.reserve(sortedBytes + sortedBytes / 8);
    AdviseLargePages(sorted.data(), sorted.capacity());
    FaultInOnAllCores(sorted.data(), sortedBytes);
    sorted.resize(sortedBytes);
    RunParts(runs, [&](std::size_t run) {
        std::size_t at = bucketFirstBytes[pieceBuckets[run]];
        const std::size_t end = firstLineOf(run + 1);
        // The lines lie scattered over the text, so that fetching each from memory
        // costs more than all the rest of the copy. Each is asked for a number of
        // lines ahead, by which time it has come: the fetches overlap instead of
        // waiting one after another. A line of the usual length often reaches
        // into the next cache line, which is asked for too.
        constexpr std::size_t kLinesAhead = 16;
        constexpr std::size_t kUsualLineBytes = 40;
        for (std::size_t index = firstLineOf(run); index < end; ++index) {
            if (index + kLinesAhead < end) {
                const std::size_t ahead = starts[index + kLinesAhead] & offsetMask;
                __builtin_prefetch(text.data() + ahead);
                __builtin_prefetch(text.data() + std::min(ahead + kUsualLineBytes, text.size()));
            }
            const std::string_view line = lineOf(starts[index]);
            // The record has served: its line's start takes its place.
            starts[index] = at;
            std::memcpy(sorted.data() + at, line.data(), line.size());
            std::memcpy(sorted.data() + at + line.size(), kLineBreak.data(), kLineBreak.size());
            at += line.size() + kLineBreak.size();
        }
    });
    text_ = std::move(sorted);
    starts_ = std::move(starts);
}

void TWordList::Save(const std::string& fileName) const {
    ReplaceFileAtomically(fileName, text_);
}

void TWordList::CheckStorable(std::string_view line) {
    if (line.find_first_of(kLineEnders) != std::string_view::npos)
        throw std::invalid_argument("An entry line cannot hold a line break or a NUL");
}

// The first index whose line is after the given one, for an upper bound, or not
// before it, for a lower bound: lines equal under the order lie between the two.
std::size_t TWordList::Bound(std::string_view line, bool upper) const {
    std::size_t low = 0;
    std::size_t high = Count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const bool beyond = upper ? EntryLess(line, Get(middle)) : !EntryLess(Get(middle), line);
        if (beyond)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

std::size_t TWordList::SortedPosition(std::string_view line) const {
    return Bound(line, true);
}

std::size_t TWordList::LowerBound(std::string_view line) const {
    return Bound(line, false);
}

std::size_t TWordList::Find(std::string_view line) const {
    const std::size_t first = LowerBound(line);
    return first < Count() && Get(first) == line ? first : Count();
}

std::size_t TWordList::Add(std::string_view line) {
    CheckStorable(line);
    // The line may be a view into this list; it must outlive the move below.
    const std::string entry(line);
    const std::size_t index = SortedPosition(entry);

    const std::size_t length = entry.size() + kLineBreak.size();
    Reserve(length, 1);
    const std::size_t at = starts_[index];
    const std::size_t behind = text_.size() - at;
    text_.resize(text_.size() + length);
    MoveBytes(text_.data(), at, at + length, behind);
    std::memcpy(text_.data() + at, entry.data(), entry.size());
    std::memcpy(text_.data() + at + entry.size(), kLineBreak.data(), kLineBreak.size());
    starts_.push_back(0);
    MoveStarts(index, index + 1);
    starts_[index] = at;
    AddToStarts(index + 1, static_cast<std::ptrdiff_t>(length));
    return index;
}

void TWordList::DeleteAt(std::size_t index) {
    if (index >= Count())
        throw std::out_of_range("No entry at that index");
    const std::size_t at = starts_[index];
    const std::size_t length = starts_[index + 1] - at;
    MoveBytes(text_.data(), at + length, at, text_.size() - at - length);
    text_.resize(text_.size() - length);
    MoveStarts(index + 1, index);
    starts_.pop_back();
    AddToStarts(index, -static_cast<std::ptrdiff_t>(length));
}

// Moves the starts from the one at index from on to index to, as far as the
// vector reaches, on several cores for a large list.
void TWordList::MoveStarts(std::size_t from, std::size_t to) {
    constexpr std::size_t kSize = sizeof(std::size_t);
    const std::size_t count = starts_.size() - std::max(from, to);
    MoveBytes(reinterpret_cast<char*>(starts_.data()), from * kSize, to * kSize, count * kSize);
}

void TWordList::AddToStarts(std::size_t first, std::ptrdiff_t delta) {
    const std::size_t count = starts_.size() - first;
    const std::size_t parts = PartsFor(count * sizeof(std::size_t));
    RunParts(parts, [&](std::size_t part) {
        const std::size_t begin = first + count / parts * part;
        const std::size_t end =
            part + 1 == parts ? starts_.size() : first + count / parts * (part + 1);
        for (std::size_t i = begin; i < end; ++i)
            starts_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[i]) + delta);
    });
}

void TWordList::Clear() {
    text_ = std::string();
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
}

std::string_view TWordList::Get(std::size_t index) const {
    if (index >= Count())
        throw std::out_of_range("No entry at that index");
    return std::string_view(text_).substr(starts_[index],
                                          starts_[index + 1] - starts_[index] - kLineBreak.size());
}

TRowSet TWordList::Search(std::string_view query) const {
    const std::string_view needle = TrimControls(query);
    std::vector<TRowSet::TWord> hits((Count() + TRowSet::kRowsPerWord - 1) / TRowSet::kRowsPerWord);
    if (needle.empty() || needle.find_first_of(kLineEnders) != std::string_view::npos)
        return TRowSet(Count(), std::move(hits));
    // Each part is a run of whole lines of about the same number of bytes, and
    // begins at a line that begins a word of the hits, which it alone writes.
    const std::size_t parts = PiecesFor(text_.size());
    std::vector<std::size_t> firstLines(parts + 1, Count());
    for (std::size_t part = 0; part < parts; ++part) {
        const auto line = static_cast<std::size_t>(
            std::lower_bound(starts_.begin(), starts_.end() - 1, text_.size() / parts * part) -
            starts_.begin());
        firstLines[part] = std::min(Count(), line - line % TRowSet::kRowsPerWord);
    }
    RunParts(parts, [&](std::size_t part) {
        SearchLines(needle, firstLines[part], firstLines[part + 1], hits);
    });
    return TRowSet(Count(), std::move(hits));
}

void TWordList::SearchLines(std::string_view needle, std::size_t first, std::size_t end,
                            std::vector<TRowSet::TWord>& hits) const {
    if (first >= end)
        return;
    // One pass over the lines' text: a needle without line breaks cannot run
    // across the end of a line, so each find lies inside one line.
    const std::string_view text = std::string_view(text_).substr(0, starts_[end]);
    std::size_t from = starts_[first];
    auto line = starts_.cbegin() + static_cast<std::ptrdiff_t>(first);
    const auto lastStart = starts_.cbegin() + static_cast<std::ptrdiff_t>(end);
    for (;;) {
        const std::size_t found = FindBytes(text.substr(from), needle);
        if (found == std::string_view::npos)
            return;
        line = LastStartAtOrBefore(line, lastStart, from + found);
        const auto index = static_cast<std::size_t>(line - starts_.cbegin());
        hits[index / TRowSet::kRowsPerWord] |= TRowSet::TWord{1} << (index % TRowSet::kRowsPerWord);
        from = starts_[index + 1];
    }
}

std::size_t TWordList::FindPrefix(std::string_view prefix, std::size_t start) const {
    return FindPrefixInOrder(
        Count(), [this](std::size_t index) { return Get(index); }, prefix, start);
}

// Grows the storage to an eighth more than it needs, not by doubling: a large
// list then needs little room beyond its own size, and an edit costs a move of
// the text anyway.
void TWordList::Reserve(std::size_t bytes, std::size_t lines) {
    const std::size_t textNeeded = text_.size() + bytes;
    if (textNeeded > text_.capacity())
        text_.reserve(textNeeded + textNeeded / 8);
    const std::size_t startsNeeded = starts_.size() + lines;
    if (startsNeeded > starts_.capacity())
        starts_.reserve(startsNeeded + startsNeeded / 8);
}
