/*
 * Holds a line of text with a caret, an anchor and a list of edits. Insert and the deleting
 * methods end in Replace, which records each change before making it; Undo and Redo replay those
 * records, with done_ as the border between edits done and undone. A caret moved by itself sets
 * separate_, and the next recorded edit then starts a new undo step. Positions count UTF-16 units,
 * and Select, SetText and Replace clamp those they are given.
 */
#include "LineText.h"

#include <QTextLayout>

namespace {

// How far either side of the caret a step first looks for where it ends; it
// looks four times as far each time the stretch proves too short.
constexpr int kFirstReach = 64;

} // namespace

QString TLineText::SelectedText() const {
    return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TLineText::SetText(const QString& text, int caret) {
    text_ = text;
    caret_ = anchor_ = std::clamp(caret, 0, Size());
    edits_.clear();
    done_ = 0;
    separate_ = true;
}

void TLineText::MoveCaret(int position, bool selecting) {
    Select(selecting ? anchor_ : position, position);
}

void TLineText::Select(int anchor, int caret) {
    caret = std::clamp(caret, 0, Size());
    // Compared after clamping, so a move that leaves the caret where it is, such as End at the end
    // of the line, does not split the undo step.
    if (caret != caret_)
        separate_ = true;
    caret_ = caret;
    anchor_ = std::clamp(anchor, 0, Size());
}

void TLineText::SelectWordAt(int position) {
    // Starting one further on finds the word that begins right at the position. In "one two",
    // position 4 steps back from 5 to 4, then forward to 7.
    const int next = std::min(position + 1, Size());
    const int start = CursorStep(next, false, true);
    int end = CursorStep(start, true, true);
    // A step by words also passes the blanks behind the word: from 0 in "one two" it ends at 4,
    // and this brings it back to 3.
    while (end > position && text_[end - 1].isSpace())
        --end;
    Select(start, end);
}

int TLineText::NextCharacter() const {
    return CursorStep(caret_, true, false);
}

int TLineText::PreviousCharacter() const {
    return CursorStep(caret_, false, false);
}

int TLineText::NextWord() const {
    return CursorStep(caret_, true, true);
}

int TLineText::PreviousWord() const {
    return CursorStep(caret_, false, true);
}

// Where a character or a word begins and ends depends only on the text near it,
// so a stretch around the position answers for the whole line, unless the step
// stops at the stretch's own end, where the line may go on.
int TLineText::CursorStep(int from, bool forward, bool byWords) const {
    const QTextLayout::CursorMode mode =
        byWords ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    // Ends at the latest when the stretch covers the whole line, as neither end is then a cut.
    for (qsizetype reach = kFirstReach;; reach *= 4) {
        int start = static_cast<int>(std::max<qsizetype>(0, from - reach));
        int end = static_cast<int>(std::min<qsizetype>(Size(), from + reach));
        // A cut inside a surrogate pair would leave half a character at the edge, so the stretch
        // grows by one unit.
        if (start > 0 && text_[start].isLowSurrogate())
            --start;
        if (end < Size() && text_[end].isLowSurrogate())
            ++end;
        const QTextLayout stretch(text_.mid(start, end - start));
        const int local = forward ? stretch.nextCursorPosition(from - start, mode)
                                  : stretch.previousCursorPosition(from - start, mode);
        // From 100 in a line of 1000 the stretch is 36 to 164. A forward step that stops at its
        // end, 128, proves nothing, so the next try takes 0 to 356.
        const bool stoppedAtCut =
            forward ? local == end - start && end < Size() : local == 0 && start > 0;
        if (!stoppedAtCut)
            return start + local;
    }
}

void TLineText::Insert(const QString& text) {
    // Typing over a selection starts a step; what is typed next joins it.
    if (HasSelection())
        Separate();
    Replace(SelectionStart(), SelectionEnd(), text);
}

void TLineText::Replace(int from, int to, const QString& text) {
    from = std::clamp(from, 0, Size());
    to = std::clamp(to, from, Size());
    // Leaves the history alone, so an edit without effect does not cost the undone edits.
    if (from == to && text.isEmpty())
        return;
    // A new edit drops the undone ones, since their positions fit only the text they were made in.
    edits_.erase(edits_.begin() + static_cast<std::ptrdiff_t>(done_), edits_.end());
    edits_.push_back({from, text_.mid(from, to - from), text, caret_, anchor_, separate_});
    done_ = edits_.size();
    separate_ = false;
    text_.replace(from, to - from, text);
    caret_ = anchor_ = from + static_cast<int>(text.size());
}

void TLineText::RemoveSelection() {
    if (!HasSelection())
        return;
    Separate();
    Replace(SelectionStart(), SelectionEnd(), QString());
}

void TLineText::DeleteBackward() {
    if (HasSelection()) {
        RemoveSelection();
        return;
    }
    if (caret_ == 0)
        return;
    int from = caret_ - 1;
    // Takes a surrogate pair whole but a combining mark alone, whereas DeleteForward takes the
    // whole character as NextCharacter finds it.
    if (from > 0 && text_[from].isLowSurrogate() && text_[from - 1].isHighSurrogate())
        --from;
    Replace(from, caret_, QString());
}

void TLineText::DeleteForward() {
    if (HasSelection())
        RemoveSelection();
    else
        Replace(caret_, NextCharacter(), QString());
}

void TLineText::Undo() {
    if (!CanUndo())
        return;
    // With edits A, B and C, where A and C start steps, the first Undo takes back C, the second B
    // and then A.
    do {
        const TEdit& edit = edits_[--done_];
        text_.replace(edit.at, edit.inserted.size(), edit.removed);
        caret_ = edit.caretBefore;
        anchor_ = edit.anchorBefore;
    } while (done_ > 0 && !edits_[done_].startsStep);
    // Without this, typing after an Undo would join the step before it.
    separate_ = true;
}

void TLineText::Redo() {
    if (!CanRedo())
        return;
    do {
        const TEdit& edit = edits_[done_++];
        text_.replace(edit.at, edit.removed.size(), edit.inserted);
        caret_ = anchor_ = edit.at + static_cast<int>(edit.inserted.size());
    } while (done_ < edits_.size() && !edits_[done_].startsStep);
    separate_ = true;
}
