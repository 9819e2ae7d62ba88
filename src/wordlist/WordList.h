#pragma once

#include "LineBlock.h"
#include "RowSet.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sorted collection of entry lines, and its file form: Windows-1252 text,
// each line followed by CR LF. The lines are held as exactly that file form, in
// blocks of a few hundred kilobytes in list order, so that saving writes the
// blocks as they are, a search is one pass over them, and a large list costs
// little more memory than its file. An edit changes one block.
//
// A copy shares the blocks, and costs a pointer for each: it is a snapshot that
// no later change of either list alters, since a block that another list holds
// is copied before it is changed. A copy made on the thread that changes the
// list may be read on another thread while the list goes on changing.
class TWordList final {
  public:
    TWordList();

    // Empties the list, then reads the file: a line ends at CR LF, a lone CR or a
    // lone LF; the first NUL ends the text; a final line without a line break is
    // read, and a line break at the very end adds no empty line. Every line, empty
    // or not, takes its sorted place. Throws EFileError "Cannot open file <name>";
    // the list is then empty.
    void Load(const std::string& fileName);
    // The same over bytes already read.
    void LoadText(std::string text);

    // Writes every line followed by CR LF; an empty list writes an empty file.
    // Throws EFileError "Cannot create file <name>"; the file is then untouched.
    void Save(const std::string& fileName) const;

    // Inserts the line at its sorted place and returns that index. A line that
    // holds a line break or a NUL would not survive the file, and is refused with
    // std::invalid_argument.
    std::size_t Add(std::string_view line);
    // Where Add would put the line.
    std::size_t SortedPosition(std::string_view line) const;
    // The index of the first line that does not sort before this one: the line
    // itself where the list holds it, or else the line that would follow it.
    std::size_t LowerBound(std::string_view line) const;
    // The index of the first line with exactly this text; Count() when there is none.
    std::size_t Find(std::string_view line) const;
    // Refuses, with std::invalid_argument, a line the file form cannot hold: one
    // with a CR, LF or NUL in it.
    static void CheckStorable(std::string_view line);
    // Removes the line at the index; the lines behind it move up.
    void DeleteAt(std::size_t index);
    void Clear();

    std::size_t Count() const { return firstLines_.back(); }
    // The line at the index, without its line break. Valid until the list changes.
    std::string_view Get(std::size_t index) const;

    // The rows of every line that holds the query, trimmed of blanks and
    // control characters at both ends, as a contiguous run of bytes (case and
    // accents matter). An empty query finds nothing. A large list is searched in
    // parts, one for each core.
    TRowSet Search(std::string_view query) const;

    // The first line, from index start on and wrapping round, that begins with the
    // prefix under the list's order (case and accents aside); Count() when none does.
    std::size_t FindPrefix(std::string_view prefix, std::size_t start) const;

    // The file form of the whole list, in parts that follow each other. Valid
    // until the list changes.
    std::vector<std::string_view> Parts() const;
    // The size of the file form.
    std::size_t Bytes() const;
    // The file form as one string: a copy of every byte, for what needs it whole.
    std::string Text() const;
    // Whether the file form is exactly these bytes, compared part by part.
    bool HasText(std::string_view text) const;

  private:
    std::size_t Bound(std::string_view line, bool upper) const;
    // The block that holds the line at the index.
    std::size_t BlockOf(std::size_t index) const;
    // The block, to be changed in place: first copied where another list holds it too.
    TLineBlock& OwnBlock(std::size_t block);
    // Marks in the hits the lines from first to before end that hold the needle.
    void SearchLines(std::string_view needle, std::size_t first, std::size_t end,
                     std::vector<TRowSet::TWord>& hits) const;
    static std::vector<std::size_t> PartStarts(std::string_view text, std::size_t parts);
    bool AdoptIfSorted(std::string& text);
    void SortAndAdopt(std::string text);
    // Makes the text, each of its lines followed by CR LF and in order, the
    // list; lineStarts, where given, holds where each line begins.
    void Adopt(std::string text, std::span<const std::size_t> lineStarts = {});

    std::vector<std::shared_ptr<TLineBlock>> blocks_;
    // firstLines_[b] is the index of the first line of block b; the last element is Count().
    std::vector<std::size_t> firstLines_;
};
