/*
 * Lets a line edit hold a text of great length without laying it all out. Up to kLongText
 * characters stay in QLineEdit; a longer text lives in whole_, and the line edit gets only the
 * part that fits, which starts at first_ and is shownLength_ long. Keys, mouse and menu then act
 * on whole_, and ShowAroundCaret picks the part anew and hands it over with showing_ set. What the
 * line edit changes by itself comes back through its signals to TakeShownText and
 * TakeShownSelection. The methods that read whole_ without asking need it to be set.
 */
#include "LineField.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimer>

#include <functional>

namespace {

// The line edit leaves this many pixels between its frame and its text on either side.
constexpr int kTextMargin = 2;
// How many characters a stretch measured for the width first holds; it holds
// four times as many each time that proves too few, up to the last.
constexpr int kFirstStretch = 256;
// Reached after 256, 1024, 4096 and 16384. The search ends here even if more would fit, as with a
// long run of characters without width, so the part shown never holds more than 65536 characters.
constexpr int kLastStretch = 1 << 16;

// The text as the line edit draws it: a control character shows as a blank.
QString AsDrawn(QString text) {
    // One character takes the place of one, so a position in the drawn text is the same position
    // in the real text. A tab stays, and the layout gives it its width.
    for (QChar& character : text)
        if ((character.unicode() < 0x20 && character != u'\t') ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            character = u' ';
    return text;
}

// The x of each position of a stretch of the text, laid out as the line edit lays
// out its own.
class TStretch final {
  public:
    TStretch(const QString& text, int from, int to, const QFont& font)
        : from_(from), layout_(AsDrawn(text.mid(from, to - from)), font) {
        QTextOption option = layout_.textOption();
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        // Given no width, the one line takes in the whole stretch without wrapping.
        layout_.beginLayout();
        line_ = layout_.createLine();
        layout_.endLayout();
    }
    // line_ refers to layout_, so a copied line would still read the layout of the object it came
    // from.
    TStretch(const TStretch&) = delete;
    TStretch& operator=(const TStretch&) = delete;

    // Takes a position in the whole text, between from and to: in a stretch from 1000 on, 1005
    // asks the line for 5.
    qreal X(int position) const { return line_.cursorToX(position - from_); }

  private:
    int from_;
    QTextLayout layout_;
    QTextLine line_;
};

// Keeps a cut from falling between the two halves of a surrogate pair. Both ends of the text count
// as starts, which also keeps the index in range.
bool StartsCharacter(const QString& text, int position) {
    return position <= 0 || position >= text.size() || !text[position].isLowSurrogate();
}

// A key that types its text, as a line edit takes it.
bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Asked before the modifiers are, so a format character such as the zero-width joiner is typed
    // even with Ctrl held.
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Only these exact combinations rule typing out. Ctrl with Alt goes on, since AltGr can arrive
    // as that pair.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Half a surrogate pair is not printable by itself, so a character beyond the first 65536 is
    // known by its two halves.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// A key that moves the caret, selecting on the way or not, and where it takes it.
struct TCaretKey {
    QKeySequence::StandardKey key;
    bool selecting;
    // Only works out the position; ApplyKey makes the move.
    int (*target)(const TLineText& text);
};

int LineStart(const TLineText&) {
    return 0;
}
int LineEnd(const TLineText& text) {
    return text.Size();
}
int NextCharacter(const TLineText& text) {
    return text.NextCharacter();
}
int PreviousCharacter(const TLineText& text) {
    return text.PreviousCharacter();
}
int NextWord(const TLineText& text) {
    return text.NextWord();
}
int PreviousWord(const TLineText& text) {
    return text.PreviousWord();
}

// As on the desktops of this system, Left and Right with a selection go to its
// start and its end.
const TCaretKey kCaretKeys[] = {
    {QKeySequence::MoveToStartOfLine, false, LineStart},
    {QKeySequence::MoveToStartOfBlock, false, LineStart},
    {QKeySequence::SelectStartOfLine, true, LineStart},
    {QKeySequence::SelectStartOfBlock, true, LineStart},
    {QKeySequence::MoveToEndOfLine, false, LineEnd},
    {QKeySequence::MoveToEndOfBlock, false, LineEnd},
    {QKeySequence::SelectEndOfLine, true, LineEnd},
    {QKeySequence::SelectEndOfBlock, true, LineEnd},
    {QKeySequence::MoveToNextChar, false,
     [](const TLineText& text) {
         // With 3 to 7 selected, Right goes to 7 even if the caret stands at 3.
         return text.HasSelection() ? text.SelectionEnd() : text.NextCharacter();
     }},
    {QKeySequence::MoveToPreviousChar, false,
     [](const TLineText& text) {
         return text.HasSelection() ? text.SelectionStart() : text.PreviousCharacter();
     }},
    {QKeySequence::SelectNextChar, true, NextCharacter},
    {QKeySequence::SelectPreviousChar, true, PreviousCharacter},
    {QKeySequence::MoveToNextWord, false, NextWord},
    {QKeySequence::MoveToPreviousWord, false, PreviousWord},
    {QKeySequence::SelectNextWord, true, NextWord},
    {QKeySequence::SelectPreviousWord, true, PreviousWord},
};

} // namespace

TLineField::TLineField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // While showing_ is set, the change is ShowAroundCaret's own and must not be read back as
        // an edit. A short text that has grown too long is moved to whole_ later, because the line
        // edit is still in the middle of its own change when it sends this signal.
        if (whole_ && !showing_)
            TakeShownText();
        else if (!whole_ && QLineEdit::text().size() > kLongText)
            ShowAroundCaretLater();
    });
    // The caret can move with nothing selected, and a selection can go while the caret stays, so
    // both signals lead here.
    const auto takeSelection = [this] {
        if (whole_ && !showing_)
            TakeShownSelection();
    };
    connect(this, &QLineEdit::selectionChanged, this, takeSelection);
    connect(this, &QLineEdit::cursorPositionChanged, this, takeSelection);
}

// Callers need this and not text(), which gives only the part shown once whole_ is set.
QString TLineField::Text() const {
    return whole_ ? whole_->Text() : QLineEdit::text();
}

void TLineField::SetText(const QString& text) {
    const int end = static_cast<int>(text.size());
    if (text.size() > kLongText) {
        HoldWhole(text, end, end);
        return;
    }
    // Let go before the line edit gets the text; otherwise textChanged would take the short text
    // for an edit of the part shown and write it into whole_.
    whole_.reset();
    QLineEdit::setText(text);
}

void TLineField::SetCaret(int position) {
    if (!whole_) {
        setCursorPosition(position);
        return;
    }
    whole_->MoveCaret(position, false);
    ShowAroundCaret();
}

int TLineField::Caret() const {
    return whole_ ? whole_->Caret() : cursorPosition();
}

int TLineField::Anchor() const {
    return whole_ ? whole_->Anchor() : ShownAnchor();
}

void TLineField::Append(const QString& text) {
    // Goes through SetText, so the piece added may carry the text over kLongText, and the caret
    // ends up behind it.
    SetText(Text() + text);
}

void TLineField::Clear() {
    // An empty text is a short one, so this also gives up whole_ and leaves the field to the line
    // edit again.
    SetText(QString());
}

void TLineField::HoldWhole(const QString& text, int caret, int anchor) {
    // Starts with a new TLineText, which knows nothing of the edits made before. The text passed
    // in must not refer into the old one, which is destroyed here.
    whole_.emplace();
    whole_->SetText(text, caret);
    // Select takes the anchor first, the other way round from this method's parameters.
    whole_->Select(anchor, caret);
    first_ = 0;
    ShowAroundCaret();
}

// A paste that makes the text long is made to the whole text, so that the line
// edit never lays it out.
void TLineField::HoldWholeIfPasteMakesItLong(QClipboard::Mode mode) {
    if (whole_ || isReadOnly())
        return;
    const QString shown = QLineEdit::text();
    const qsizetype pasted = QGuiApplication::clipboard()->text(mode).size();
    // A paste replaces the selection, so that is taken off: 100 characters with 40 selected and
    // 500 pasted make 560.
    if (shown.size() - selectionLength() + pasted <= kLongText)
        return;
    // Moves over only the text as it was before the paste. The caller, finding whole_ set, then
    // pastes into it.
    HoldWhole(shown, cursorPosition(), ShownAnchor());
}

// Waits for the event loop, so that the line edit has finished the handler that led here. Requests
// made before then are gathered into one.
void TLineField::ShowAroundCaretLater() {
    if (showPending_)
        return;
    showPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a request made during it gets a turn of its own. The
        // state is then looked at afresh, as a SetText in between may have set whole_ or let it
        // go.
        showPending_ = false;
        if (whole_) {
            ShowAroundCaret();
        } else if (QLineEdit::text().size() > kLongText) {
            HoldWhole(QLineEdit::text(), cursorPosition(), ShownAnchor());
        }
    });
}

// The line edit tells the two ends of its selection and the caret, which stands at one of them;
// the anchor is the other. With 2 to 6 selected and the caret at 2, it is 6; with nothing selected
// it is the caret.
int TLineField::ShownAnchor() const {
    if (!hasSelectedText())
        return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

bool TLineField::EndsInEllipsis() const {
    if (!isReadOnly() || Caret() != 0 || Anchor() != 0)
        return false;
    // A long text held whole: the line edit holds only what fits.
    if (whole_)
        return first_ + shownLength_ < whole_->Text().size();
    // All but a few rare characters take a pixel at least: what runs past the
    // edge shows among the first characters, one more than the field is wide.
    const int room = TextArea().width();
    // In a field with room for 200 pixels, 201 characters are measured, however long the text is.
    return fontMetrics().horizontalAdvance(AsDrawn(QLineEdit::text().left(room + 1))) > room;
}

void TLineField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!EndsInEllipsis())
        return;
    const QString ellipsis(QChar(0x2026));
    const QRect area = TextArea();
    const int width = fontMetrics().horizontalAdvance(ellipsis);
    // right() is the last pixel inside the area, hence the 1. An area from 2 to 101 and an
    // ellipsis 12 wide give an edge from 90 to 101.
    const QRect edge(area.right() + 1 - width, area.top(), width, area.height());
    QPainter painter(this);
    // The line edit has already drawn its text here, which would show through the ellipsis without
    // this.
    painter.fillRect(edge, palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(edge, Qt::AlignLeft | Qt::AlignVCenter, ellipsis);
}

QRect TLineField::TextArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

// The line edit scrolls its text by its own measure once the text is wider than
// the field; the part it is given always fits, and stays where it is put.
int TLineField::ShownWidth() const {
    const QFontMetrics metrics = fontMetrics();
    // A negative bearing means that a glyph reaches out of its own box, so that much is kept free;
    // a positive one changes nothing. An area of 200 with bearings of -2 and -1 leaves 196.
    return TextArea().width() - 1 - std::max(0, -metrics.minLeftBearing()) -
           std::max(0, -metrics.minRightBearing());
}

// The end of the longest part from `from` on that fits the field.
int TLineField::LastFitting(int from) const {
    const QString& text = whole_->Text();
    const int width = ShownWidth();
    // Lays out no more than it takes: the stretch grows only while all of it fits and text is left
    // behind it.
    for (int reach = kFirstStretch;; reach *= 4) {
        const int to = std::min(whole_->Size(), from + reach);
        const TStretch stretch(text, from, to, font());
        const qreal left = stretch.X(from);
        if (stretch.X(to) - left <= width && to < whole_->Size() && reach < kLastStretch)
            continue;
        // Halves the range between a position that fits and one that is too far; to + 1 stands for
        // too far and is never measured. With from 0, to 4 and room for three characters, it tries
        // 2, 3 and 4 and ends at 3.
        int fits = from;
        int fitsNot = to + 1;
        while (fitsNot - fits > 1) {
            const int middle = fits + (fitsNot - fits) / 2;
            (stretch.X(middle) - left <= width ? fits : fitsNot) = middle;
        }
        // A pair that would be cut in half is left out whole. Where not even the first character
        // fits, the result is from itself.
        while (fits > from && !StartsCharacter(text, fits))
            --fits;
        return fits;
    }
}

// The start of the longest part up to `to` that fits the field.
int TLineField::FirstFitting(int to) const {
    const QString& text = whole_->Text();
    const int width = ShownWidth();
    // Grows backwards from to: for 1000 it tries from 744 and, if all of that fits, from 0.
    for (int reach = kFirstStretch;; reach *= 4) {
        const int from = std::max(0, to - reach);
        const TStretch stretch(text, from, to, font());
        const qreal right = stretch.X(to);
        if (right - stretch.X(from) <= width && from > 0 && reach < kLastStretch)
            continue;
        // The mirror of the search in LastFitting: here from - 1 is the position never measured,
        // and the lower bound is the one that does not fit.
        int fitsNot = from - 1;
        int fits = to;
        while (fits - fitsNot > 1) {
            const int middle = fitsNot + (fits - fitsNot) / 2;
            (right - stretch.X(middle) <= width ? fits : fitsNot) = middle;
        }
        // Goes forward off the middle of a pair, since a start further back would make the part
        // too wide.
        while (fits < to && !StartsCharacter(text, fits))
            ++fits;
        return fits;
    }
}

// The part shown stays where it is while the caret stays within it, and moves
// only as far as the caret went out of it, as a line edit scrolls; where the
// text ends within the field, it ends at the field's right edge.
void TLineField::ShowAroundCaret() {
    const int caret = whole_->Caret();
    // A caret to the left of the part pulls the start to itself: first_ at 500 and the caret at
    // 480 give 480. This also brings first_ back into a text that has become shorter.
    first_ = std::clamp(first_, 0, caret);
    int last = LastFitting(first_);
    if (caret > last) {
        first_ = FirstFitting(caret);
        last = LastFitting(first_);
    }
    // Where the text now ends short of the right edge, as after a deletion, the part is filled up
    // from the left. Its end stays the same, so last still holds.
    if (last == whole_->Size() && first_ > 0)
        first_ = FirstFitting(last);

    const QString shown = whole_->Text().mid(first_, last - first_);
    shownLength_ = static_cast<int>(shown.size());
    const int shownCaret = caret - first_;
    // The anchor may lie outside the part, and the line edit is then given the nearest edge. With
    // first_ at 500, an anchor at 100 becomes 0 and a caret at 520 becomes 20, so the selection
    // shows from the left edge on.
    const int shownAnchor = std::clamp(whole_->Anchor() - first_, 0, shownLength_);
    // Keeps the signals of the calls below from being taken back: the anchor cut to the part would
    // otherwise replace the real one in whole_.
    showing_ = true;
    if (shown != QLineEdit::text())
        QLineEdit::setText(shown);
    // The length of a selection may be negative: an anchor at 20 and a caret at 5 give -15, which
    // leaves the caret at its left end.
    if (shownAnchor == shownCaret)
        setCursorPosition(shownCaret);
    else
        setSelection(shownAnchor, shownCaret - shownAnchor);
    showing_ = false;
}

// Finds what the line edit changed by comparing the part with the same stretch of whole_, which
// still has the old text, and replaces only what differs. From "hallo" to "hello" the head is 1
// and the tail 3, so the one character at first_ + 1 becomes "e".
void TLineField::TakeShownText() {
    const QString now = QLineEdit::text();
    const QString before = whole_->Text().mid(first_, shownLength_);
    const qsizetype common = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < common && before[head] == now[head])
        ++head;
    qsizetype tail = 0;
    // The head is taken off the limit so that no character counts on both sides: "aa" grown to
    // "aaa" has a head of 2 and a tail of 0, and one "a" is inserted.
    while (tail < common - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    whole_->Replace(first_ + static_cast<int>(head),
                    first_ + static_cast<int>(before.size() - tail),
                    now.mid(head, now.size() - head - tail));
    shownLength_ = static_cast<int>(now.size());
    // Comes after the text, since the caret is already counted in the new one.
    TakeShownSelection();
}

void TLineField::TakeShownSelection() {
    whole_->Select(first_ + ShownAnchor(), first_ + cursorPosition());
    ShowAroundCaretLater();
}

int TLineField::PositionAt(int x) {
    const QRect area = TextArea();
    // At least 1, as it is divided by below.
    const int step = std::max(1, fontMetrics().averageCharWidth());
    // Beyond an edge with more text behind it, the position lies outside the part and grows with
    // the distance, so that dragging scrolls. With a step of 8 and a part ending at 540, 24 pixels
    // past the edge give 544.
    int position = first_ + cursorPositionAt(QPoint(x, height() / 2));
    if (x > area.right() && first_ + shownLength_ < whole_->Size())
        position = first_ + shownLength_ + 1 + (x - area.right()) / step;
    else if (x < area.left() && first_ > 0)
        position = first_ - 1 - (area.left() - x) / step;
    return std::clamp(position, 0, whole_->Size());
}

void TLineField::CopySelection(QClipboard::Mode mode) const {
    // With nothing selected, the clipboard keeps what it has.
    if (whole_->HasSelection())
        QGuiApplication::clipboard()->setText(whole_->SelectedText(), mode);
}

void TLineField::Paste(QClipboard::Mode mode) {
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (pasted.isEmpty() && !whole_->HasSelection())
        return;
    whole_->Separate();
    whole_->Insert(pasted);
    whole_->Separate();
}

void TLineField::keyPressEvent(QKeyEvent* event) {
    // Must come before whole_ is asked about below, so that a paste that would make the text too
    // long already takes the way of a long one.
    if (event->matches(QKeySequence::Paste))
        HoldWholeIfPasteMakesItLong(QClipboard::Clipboard);
    // Enter changes nothing; the line edit passes it on to the window.
    if (!whole_ || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (ApplyKey(*event)) {
        // Where the platform has a clipboard for the selection, as X11 does, text selected with
        // the keyboard is offered there as well.
        if (QGuiApplication::clipboard()->supportsSelection())
            CopySelection(QClipboard::Selection);
    } else if (!isReadOnly() && TypesText(*event)) {
        whole_->Insert(event->text());
    } else {
        // A key left unaccepted travels on to the parent widget, so the window can still use it.
        event->ignore();
        return;
    }
    event->accept();
    ShowAroundCaret();
}

// Tells whether the key is one of the field's own, not whether it changed anything: in a read-only
// field Undo or Cut does nothing and still counts as handled.
bool TLineField::ApplyKey(const QKeyEvent& event) {
    TLineText& whole = *whole_;
    const bool editable = !isReadOnly();
    const auto is = [&event](QKeySequence::StandardKey key) { return event.matches(key); };
    for (const TCaretKey& caretKey : kCaretKeys) {
        if (is(caretKey.key)) {
            whole.MoveCaret(caretKey.target(whole), caretKey.selecting);
            return true;
        }
    }
    if (is(QKeySequence::Undo)) {
        if (editable)
            whole.Undo();
    } else if (is(QKeySequence::Redo)) {
        if (editable)
            whole.Redo();
    } else if (is(QKeySequence::SelectAll)) {
        whole.SelectAll();
    } else if (is(QKeySequence::Copy)) {
        CopySelection(QClipboard::Clipboard);
    } else if (is(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes what is selected anywhere on the screen.
        const bool selection = event.key() == Qt::Key_Insert &&
                               event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (editable)
            Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (is(QKeySequence::Cut)) {
        if (editable && whole.HasSelection()) {
            CopySelection(QClipboard::Clipboard);
            whole.RemoveSelection();
        }
    } else if (is(QKeySequence::DeleteEndOfLine)) {
        if (editable) {
            // Selected first, so that the text can be copied before it goes. With the caret at 3
            // of 10, the seven characters from 3 to 10 are taken.
            whole.Select(whole.Caret(), whole.Size());
            CopySelection(QClipboard::Clipboard);
            whole.DeleteForward();
        }
    } else if (is(QKeySequence::DeleteCompleteLine)) {
        if (editable) {
            whole.SelectAll();
            CopySelection(QClipboard::Clipboard);
            whole.DeleteForward();
        }
    } else if (is(QKeySequence::Delete)) {
        if (editable)
            whole.DeleteForward();
    } else if (is(QKeySequence::DeleteEndOfWord) || is(QKeySequence::DeleteStartOfWord) ||
               (event.key() == Qt::Key_Backspace && event.modifiers() & Qt::ControlModifier)) {
        if (editable) {
            // A selection that is already there is deleted as it stands; otherwise the stretch up
            // to the word's edge is selected for it.
            if (!whole.HasSelection())
                whole.MoveCaret(is(QKeySequence::DeleteEndOfWord) ? whole.NextWord()
                                                                  : whole.PreviousWord(),
                                true);
            // At the start of the text there is no word to go back to and nothing gets selected;
            // DeleteForward would then take the character after the caret.
            if (whole.HasSelection())
                whole.DeleteForward();
        }
    } else if (event.key() == Qt::Key_Backspace) {
        // Ctrl+Backspace has been dealt with above, so it must stay ahead of this branch, whose
        // test it would pass too.
        if (editable)
            whole.DeleteBackward();
    } else {
        return false;
    }
    return true;
}

void TLineField::inputMethodEvent(QInputMethodEvent* event) {
    if (!whole_) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    // Text still being composed changes nothing here; only what the input method commits or
    // replaces does.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        // The selection goes first, because the replacement is counted from the caret that
        // remains. With the caret at 10, a start of -2 and a length of 2 replace 8 to 10.
        whole_->RemoveSelection();
        const int from = whole_->Caret() + event->replacementStart();
        whole_->Replace(from, from + event->replacementLength(), event->commitString());
        ShowAroundCaret();
    }
    event->accept();
}

void TLineField::mousePressEvent(QMouseEvent* event) {
    if (!whole_) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // Caret and selection stay as they are for the context menu, which acts on them.
    if (event->button() == Qt::RightButton)
        return;
    // The middle button moves the caret too, which is where mouseReleaseEvent then pastes.
    const QPoint at = event->position().toPoint();
    // A third click on the place of a double click selects the whole line.
    if (tripleClick_.isActive() &&
        (at - tripleClickAt_).manhattanLength() < QApplication::startDragDistance())
        whole_->SelectAll();
    else
        whole_->MoveCaret(PositionAt(at.x()), event->modifiers() & Qt::ShiftModifier);
    ShowAroundCaret();
}

void TLineField::mouseMoveEvent(QMouseEvent* event) {
    if (!whole_) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The anchor stays where the press put it, so the selection follows the mouse, past the edges
    // of the part as well.
    whole_->MoveCaret(PositionAt(event->position().toPoint().x()), true);
    ShowAroundCaret();
}

void TLineField::mouseReleaseEvent(QMouseEvent* event) {
    const bool pastesSelection = QGuiApplication::clipboard()->supportsSelection() &&
                                 event->button() == Qt::MiddleButton && !isReadOnly();
    // Done before whole_ is asked about, as for a key that pastes.
    if (pastesSelection)
        HoldWholeIfPasteMakesItLong(QClipboard::Selection);
    if (!whole_) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection() && event->button() == Qt::LeftButton)
        CopySelection(QClipboard::Selection);
    if (pastesSelection) {
        // Drops the selection and leaves the caret in place, so that the paste goes in there and
        // replaces nothing.
        whole_->MoveCaret(whole_->Caret(), false);
        Paste(QClipboard::Selection);
        ShowAroundCaret();
    }
}

void TLineField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!whole_) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    tripleClickAt_ = event->position().toPoint();
    whole_->SelectWordAt(PositionAt(tripleClickAt_.x()));
    // A press near this place before the time is up counts as the third click.
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    ShowAroundCaret();
}

// The line edit's own menu, with its captions, acting on the whole text.
void TLineField::contextMenuEvent(QContextMenuEvent* event) {
    if (!whole_) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    // popup() returns while the menu is still open, so the menu has to delete itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* caption, QKeySequence::StandardKey key,
                                  const char* icon, bool enabled, std::function<void()> work) {
        QString text = QLineEdit::tr(caption);
        // What follows a tab in an action's text is set in the menu's shortcut column.
        if (key != QKeySequence::UnknownKey &&
            QGuiApplication::styleHints()->showShortcutsInContextMenus())
            text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        if (const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon)); !themed.isNull())
            action->setIcon(themed);
        connect(action, &QAction::triggered, this, [this, work] {
            // The text can be set while the menu is open, which may let whole_ go or replace it.
            // The work therefore goes through whole_ each time and not through the reference used
            // below to build the menu.
            if (!whole_)
                return;
            work();
            ShowAroundCaret();
        });
    };
    TLineText& whole = *whole_;
    const bool editable = !isReadOnly();
    if (editable) {
        add("&Undo", QKeySequence::Undo, "edit-undo", whole.CanUndo(), [this] { whole_->Undo(); });
        add("&Redo", QKeySequence::Redo, "edit-redo", whole.CanRedo(), [this] { whole_->Redo(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, "edit-cut", whole.HasSelection(), [this] {
            CopySelection(QClipboard::Clipboard);
            whole_->RemoveSelection();
        });
    }
    add("&Copy", QKeySequence::Copy, "edit-copy", whole.HasSelection(),
        [this] { CopySelection(QClipboard::Clipboard); });
    if (editable) {
        add("&Paste", QKeySequence::Paste, "edit-paste",
            !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { Paste(QClipboard::Clipboard); });
        add("Delete", QKeySequence::UnknownKey, "edit-delete", whole.HasSelection(),
            [this] { whole_->RemoveSelection(); });
    }
    menu->addSeparator();
    // Greyed only when everything is selected already, as 0 to 10 in a text of 10 characters.
    add("Select All", QKeySequence::SelectAll, "edit-select-all",
        whole.SelectionStart() > 0 || whole.SelectionEnd() < whole.Size(),
        [this] { whole_->SelectAll(); });
    menu->popup(event->globalPos());
}

// Tab selects the whole text, as in a line edit.
void TLineField::focusInEvent(QFocusEvent* event) {
    // Asked before the line edit handles the event, as it may select the part it holds on Tab, and
    // its signal would carry that into whole_.
    const bool hadSelection = whole_ && whole_->HasSelection();
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (whole_ && !hadSelection &&
        (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason)) {
        whole_->SelectAll();
        ShowAroundCaret();
    }
}

void TLineField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The width decides how much fits, so the part has to be measured again.
    if (whole_)
        ShowAroundCaretLater();
}

void TLineField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // Both can alter the glyph widths and margins from which ShownWidth is worked out.
    if (whole_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        ShowAroundCaretLater();
}

void TLineField::timerEvent(QTimerEvent* event) {
    // The timer would go on firing, so its first event stops it and ends the wait for a third
    // click. Other timers belong to the line edit.
    if (event->timerId() == tripleClick_.timerId())
        tripleClick_.stop();
    else
        QLineEdit::timerEvent(event);
}
