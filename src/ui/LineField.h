#pragma once

#include "LineText.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QLineEdit>

#include <optional>

// A one-line text field that holds a line of any length. Up to a few thousand
// characters it is a plain QLineEdit. A longer text is held whole here, and the
// line edit holds only the characters that fit its width around the caret: a
// line edit lays out its whole text on every change and every paint, which takes
// seconds and a gigabyte for a line of megabytes. Keys, the mouse and the
// context menu then work on the whole text, as they do in a line edit, and the
// line edit shows the caret and what can be seen of the selection.
//
// Text(), SetText(), SetCaret(), Append() and Clear() are the field's whole text;
// the line edit's own text(), setText(), clear() and insert() cannot be called
// on the field. Whatever else changes what the line edit holds, such as a drop
// or an assistive tool, changes the whole text in the same place.
class TLineField final : public QLineEdit {
  public:
    // A text longer than this is held apart from the line edit. Up to it, a line
    // edit paints within a millisecond.
    static constexpr int kLongText = 4096;

    explicit TLineField(QWidget* parent);

    QString Text() const;
    // The caret goes to the end of the text, with nothing selected.
    void SetText(const QString& text);
    void SetCaret(int position);
    // The caret and the other end of the selection in the whole text; the two
    // are the same when nothing is selected.
    int Caret() const;
    int Anchor() const;
    // Where the line edit draws its caret.
    QRect CaretRect() const { return cursorRect(); }
    // Adds the text at the very end, wherever the caret was, and leaves the caret
    // behind it with nothing selected.
    void Append(const QString& text);
    void Clear();
    // A read-only field that shows the start of a text running on past its
    // right edge, as a long entry or notice in the status line does, draws "…"
    // at the edge, so that the eye does not take the cut for the end. It does
    // so while the caret is at the start with nothing selected.
    bool EndsInEllipsis() const;

    QString text() const = delete;
    void setText(const QString&) = delete;
    void clear() = delete;
    void insert(const QString&) = delete;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void HoldWhole(const QString& text, int caret, int anchor);
    void HoldWholeIfPasteMakesItLong(QClipboard::Mode mode);
    // Puts the part of the whole text around the caret into the line edit.
    void ShowAroundCaret();
    void ShowAroundCaretLater();
    // A key's work on the whole text: whether the key is one of the field's.
    bool ApplyKey(const QKeyEvent& event);
    void Paste(QClipboard::Mode mode);
    void CopySelection(QClipboard::Mode mode) const;
    // The position in the whole text under an x within the field; beyond either
    // end of the shown part the text goes on.
    int PositionAt(int x);
    // Where the line edit draws its text.
    QRect TextArea() const;
    int ShownWidth() const;
    int LastFitting(int from) const;
    int FirstFitting(int to) const;
    // The other end of the line edit's own selection; its caret when nothing is selected.
    int ShownAnchor() const;
    // What the line edit was made to hold by something other than this field.
    void TakeShownText();
    void TakeShownSelection();

    std::optional<TLineText> whole_;
    // The first character of the whole text that the line edit holds, and how many.
    int first_ = 0;
    int shownLength_ = 0;
    // The line edit is being given its part of the whole text.
    bool showing_ = false;
    bool showPending_ = false;
    QBasicTimer tripleClick_;
    QPoint tripleClickAt_;
};
