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

// A loaded list is cut into blocks of about this many bytes, and a block that
// edits grow to twice as many is cut in two: an edit moves at most a block's
// bytes, and a list of ten million lines is a few hundred blocks.
constexpr std::size_t kBlockBytes = 512 * 1024;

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

TWordList::TWordList() : firstLines_{0} {}

void TWordList::Load(const std::string& fileName) {
    Clear();
    LoadText(ReadWholeFile(fileName));
}

void TWordList::LoadText(std::string text) {
    Clear();
    if (const std::size_t nul = FindFirstByte(text, '\0'); nul != std::string::npos)
        text.resize(nul);
    if (!AdoptIfSorted(text))
        SortAndAdopt(std::move(text));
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
// at in pieces, on several cores: each piece checks its lines and their breaks,
// and stops at the first fault, so that a file out of order costs little.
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

    Adopt(std::move(text));
    return true;
}

// The blocks view the text, each a run of whole lines that ends just after a
// LF: every line ends in CR LF. Where their lines begin is written into one
// array for all, each block's part on a core of its own, from the line starts
// where the load knows them, or else by a look for each LF.
void TWordList::Adopt(std::string text, std::span<const std::size_t> lineStarts) {
    auto loaded = std::make_shared<TLoadedLines>();
    loaded->Bytes = std::move(text);
    const std::string_view all(loaded->Bytes);
    std::vector<std::size_t> blockStarts = {0};
    while (blockStarts.back() < all.size()) {
        const std::size_t lineFeed = all.find('\n', blockStarts.back() + kBlockBytes - 1);
        blockStarts.push_back(lineFeed == std::string_view::npos ? all.size() : lineFeed + 1);
    }
    const std::size_t blocks = blockStarts.size() - 1;
    const auto bytesOf = [&](std::size_t block) {
        return all.substr(blockStarts[block], blockStarts[block + 1] - blockStarts[block]);
    };
    const auto firstLineAt = [&](std::size_t offset) {
        return static_cast<std::size_t>(
            std::lower_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    };
    const std::size_t pieces = std::min(blocks, PiecesFor(all.size()));
    const auto eachBlock = [&](const auto& work) {
        RunParts(pieces, [&](std::size_t piece) {
            for (std::size_t block = blocks * piece / pieces; block < blocks * (piece + 1) / pieces;
                 ++block)
                work(block);
        });
    };

    std::vector<std::size_t> firstLines(blocks + 1, 0);
    eachBlock([&](std::size_t block) {
        const std::string_view bytes = bytesOf(block);
        firstLines[block + 1] =
            lineStarts.empty()
                ? static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'))
                : firstLineAt(blockStarts[block + 1]) - firstLineAt(blockStarts[block]);
    });
    for (std::size_t block = 0; block < blocks; ++block)
        firstLines[block + 1] += firstLines[block];
    // Each block's starts end in its size, one more than its lines.
    const auto startsAt = [&](std::size_t block) { return firstLines[block] + block; };
    std::vector<std::uint32_t>& starts = loaded->Starts;
    starts.reserve(startsAt(blocks));
    AdviseLargePages(starts.data(), starts.capacity() * sizeof(std::uint32_t));
    FaultInOnAllCores(starts.data(), startsAt(blocks) * sizeof(std::uint32_t));
    starts.resize(startsAt(blocks));
    eachBlock([&](std::size_t block) {
        const std::string_view bytes = bytesOf(block);
        std::uint32_t* next = starts.data() + startsAt(block);
        *next++ = 0;
        if (lineStarts.empty()) {
            for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
                 at = bytes.find('\n', at + 1))
                *next++ = static_cast<std::uint32_t>(at + 1);
        } else {
            for (std::size_t line = firstLines[block] + 1; line < firstLines[block + 1]; ++line)
                *next++ = static_cast<std::uint32_t>(lineStarts[line] - blockStarts[block]);
            *next = static_cast<std::uint32_t>(bytes.size());
        }
    });
    const std::shared_ptr<const TLoadedLines> shared = std::move(loaded);
    std::vector<std::shared_ptr<TLineBlock>> lineBlocks(blocks);
    for (std::size_t block = 0; block < blocks; ++block)
        lineBlocks[block] = std::make_shared<TLineBlock>(
            shared, bytesOf(block),
            std::span(shared->Starts)
                .subspan(startsAt(block), startsAt(block + 1) - startsAt(block)));
    blocks_ = std::move(lineBlocks);
    firstLines_ = std::move(firstLines);
}

void TWordList::SortAndAdopt(std::string text) {
    // Lines are sorted in buckets by the weights of their first two bytes: every
    // line of a bucket sorts before every line of the next, so that the buckets
    // are sorted and copied into place each on its own, with no merge after.
    constexpr int kBucketBits = 16;
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    const auto bucketOf = [](std::uint64_t prefix) {
        return static_cast<std::size_t>(prefix >> (64 - kBucketBits));
    };
    // Each line is sorted as one 64-bit record: its offset in the text in as few
    // low bits as the text's size allows, and above them as much of its
    // collation prefix after the bucket's bytes as fits. The prefix decides most
    // comparisons without touching the lines, which lie scattered over the text.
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

    std::vector<std::size_t> records;
    records.reserve(lines);
    AdviseLargePages(records.data(), records.capacity() * sizeof(std::size_t));
    FaultInOnAllCores(records.data(), lines * sizeof(std::size_t));
    records.resize(lines);
    RunParts(parts, [&](std::size_t part) {
        std::vector<std::size_t>& next = place[part];
        eachLine(part, [&](std::string_view line, std::size_t offset) {
            const std::uint64_t prefix = CollationPrefix(line);
            records[next[bucketOf(prefix)]++] = recordOf(prefix, offset);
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
            SortRecords(records.data() + bucketStarts[bucket],
                        records.data() + bucketStarts[bucket + 1], radixLowBit, before, scratch);
    });

    std::string sorted;
    sorted.reserve(sortedBytes);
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
                const std::size_t ahead = records[index + kLinesAhead] & offsetMask;
                __builtin_prefetch(text.data() + ahead);
                __builtin_prefetch(text.data() + std::min(ahead + kUsualLineBytes, text.size()));
            }
            const std::string_view line = lineOf(records[index]);
            // The record has served: its line's start takes its place.
            records[index] = at;
            std::memcpy(sorted.data() + at, line.data(), line.size());
            std::memcpy(sorted.data() + at + line.size(), kLineBreak.data(), kLineBreak.size());
            at += line.size() + kLineBreak.size();
        }
    });
    // The unsorted text has served, and gives its room back before the blocks
    // take theirs.
    std::string().swap(text);
    Adopt(std::move(sorted), records);
}

void TWordList::Save(const std::string& fileName) const {
    ReplaceFileAtomically(fileName, Parts());
}

void TWordList::CheckStorable(std::string_view line) {
    if (line.find_first_of(kLineEnders) != std::string_view::npos)
        throw std::invalid_argument("An entry line cannot hold a line break or a NUL");
}

// The first index whose line is after the given one, for an upper bound, or not
// before it, for a lower bound: lines equal under the order lie between the two.
// The first lines of the blocks find the block it lies in, or ends.
std::size_t TWordList::Bound(std::string_view line, bool upper) const {
    const auto beyond = [&](std::string_view other) {
        return upper ? EntryLess(line, other) : !EntryLess(other, line);
    };
    const auto firstBeyond = std::partition_point(
        blocks_.begin(), blocks_.end(),
        [&](const std::shared_ptr<TLineBlock>& block) { return !beyond(block->Get(0)); });
    if (firstBeyond == blocks_.begin())
        return 0;
    const auto block = static_cast<std::size_t>(firstBeyond - blocks_.begin()) - 1;
    const TLineBlock& lines = *blocks_[block];
    std::size_t low = 1;
    std::size_t high = lines.Count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (beyond(lines.Get(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return firstLines_[block] + low;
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
    // The line may be a view into this list; it must outlive the change below.
    const std::string entry(line);
    const std::size_t index = SortedPosition(entry);
    if (blocks_.empty()) {
        blocks_.push_back(
            std::make_shared<TLineBlock>(std::string(), std::vector<std::uint32_t>{0}));
        firstLines_.push_back(0);
    }
    const std::size_t block = index == Count() ? blocks_.size() - 1 : BlockOf(index);
    TLineBlock& lines = OwnBlock(block);
    lines.Insert(index - firstLines_[block], entry);
    for (std::size_t later = block + 1; later < firstLines_.size(); ++later)
        ++firstLines_[later];
    if (lines.Bytes().size() > 2 * kBlockBytes && lines.Count() > 1) {
        const std::size_t half = lines.Count() / 2;
        const auto at = static_cast<std::ptrdiff_t>(block) + 1;
        blocks_.insert(blocks_.begin() + at, std::make_shared<TLineBlock>(lines.SplitOff(half)));
        firstLines_.insert(firstLines_.begin() + at, firstLines_[block] + half);
    }
    return index;
}

void TWordList::DeleteAt(std::size_t index) {
    if (index >= Count())
        throw std::out_of_range("No entry at that index");
    const std::size_t block = BlockOf(index);
    TLineBlock& lines = OwnBlock(block);
    lines.Erase(index - firstLines_[block]);
    for (std::size_t later = block + 1; later < firstLines_.size(); ++later)
        --firstLines_[later];
    if (lines.Count() == 0) {
        const auto at = static_cast<std::ptrdiff_t>(block);
        blocks_.erase(blocks_.begin() + at);
        firstLines_.erase(firstLines_.begin() + at);
    }
}

// Blocks hold about as many lines each, so that the block is first looked for
// where that would put it, and a few steps from there; only a list whose
// blocks came to differ much is halved.
std::size_t TWordList::BlockOf(std::size_t index) const {
    constexpr std::size_t kSteps = 4;
    const std::size_t blocks = blocks_.size();
    std::size_t block = std::min(blocks - 1, index * blocks / Count());
    for (std::size_t step = 0; step < kSteps; ++step) {
        if (firstLines_[block] > index)
            --block;
        else if (firstLines_[block + 1] <= index)
            ++block;
        else
            return block;
    }
    return static_cast<std::size_t>(
               std::upper_bound(firstLines_.begin(), firstLines_.end(), index) -
               firstLines_.begin()) -
           1;
}

// The count is read from a copy of the pointer: the copy's step on the count is
// ordered after the steps by which other threads let their copies of the block
// go, so that their reads of it are over before it is written here, which a
// look at use_count() alone would not ensure. Only this list makes new copies
// of its own pointers, so none can come while the block is changed.
TLineBlock& TWordList::OwnBlock(std::size_t block) {
    std::shared_ptr<TLineBlock>& held = blocks_[block];
    const std::shared_ptr<TLineBlock> look = held;
    if (look.use_count() > 2)
        held = std::make_shared<TLineBlock>(*look);
    return *held;
}

void TWordList::Clear() {
    blocks_ = {};
    firstLines_.assign(1, 0);
    firstLines_.shrink_to_fit();
}

std::string_view TWordList::Get(std::size_t index) const {
    if (index >= Count())
        throw std::out_of_range("No entry at that index");
    const std::size_t block = BlockOf(index);
    return blocks_[block]->Get(index - firstLines_[block]);
}

std::vector<std::string_view> TWordList::Parts() const {
    std::vector<std::string_view> parts;
    parts.reserve(blocks_.size());
    for (const std::shared_ptr<TLineBlock>& block : blocks_)
        parts.push_back(block->Bytes());
    return parts;
}

std::size_t TWordList::Bytes() const {
    std::size_t bytes = 0;
    for (const std::shared_ptr<TLineBlock>& block : blocks_)
        bytes += block->Bytes().size();
    return bytes;
}

std::string TWordList::Text() const {
    std::string text;
    text.reserve(Bytes());
    for (const std::shared_ptr<TLineBlock>& block : blocks_)
        text += block->Bytes();
    return text;
}

bool TWordList::HasText(std::string_view text) const {
    if (text.size() != Bytes())
        return false;
    for (const std::shared_ptr<TLineBlock>& block : blocks_) {
        const std::string_view part = block->Bytes();
        if (text.substr(0, part.size()) != part)
            return false;
        text.remove_prefix(part.size());
    }
    return true;
}

TRowSet TWordList::Search(std::string_view query) const {
    const std::string_view needle = TrimControls(query);
    std::vector<TRowSet::TWord> hits((Count() + TRowSet::kRowsPerWord - 1) / TRowSet::kRowsPerWord);
    if (needle.empty() || needle.find_first_of(kLineEnders) != std::string_view::npos)
        return TRowSet(Count(), std::move(hits));
    // Each part is a run of whole lines of about the same number, and begins
    // at a line that begins a word of the hits, which it alone writes.
    const std::size_t parts = PiecesFor(Bytes());
    std::vector<std::size_t> firstLines(parts + 1, Count());
    for (std::size_t part = 0; part < parts; ++part) {
        const std::size_t line = Count() / parts * part;
        firstLines[part] = line - line % TRowSet::kRowsPerWord;
    }
    RunParts(parts, [&](std::size_t part) {
        SearchLines(needle, firstLines[part], firstLines[part + 1], hits);
    });
    return TRowSet(Count(), std::move(hits));
}

void TWordList::SearchLines(std::string_view needle, std::size_t first, std::size_t end,
                            std::vector<TRowSet::TWord>& hits) const {
    // One pass over each block's bytes: a needle without line breaks cannot run
    // across the end of a line, so each find lies inside one line.
    for (std::size_t block = first < end ? BlockOf(first) : blocks_.size();
         block < blocks_.size() && firstLines_[block] < end; ++block) {
        const TLineBlock& lines = *blocks_[block];
        const std::size_t base = firstLines_[block];
        const std::size_t line = std::max(first, base) - base;
        const std::size_t last = std::min(end, firstLines_[block + 1]) - base;
        const std::size_t from = lines.Start(line);
        MarkLinesHolding(lines.Bytes().substr(from, lines.Start(last) - from), needle, hits,
                         base + line);
    }
}

std::size_t TWordList::FindPrefix(std::string_view prefix, std::size_t start) const {
    return FindPrefixInOrder(
        Count(), [this](std::size_t index) { return Get(index); }, prefix, start);
}
