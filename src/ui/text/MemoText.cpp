#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr char16_t kLoneCrSymbol = 0x240D;

} // namespace

// The document's own text, not its plain text, which turns every no-break space
// into a blank. Each of its line breaks (between paragraphs, or inside one by
// Shift+Enter) is a line break of the text.
QString MemoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    for (const QChar lineBreak : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(lineBreak, QStringLiteral("\r\n"));
    text.replace(QChar(kLoneCrSymbol), QChar(u'\r'));
    return text;
}

void SetMemoText(QPlainTextEdit& memo, const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(u'\r'), QChar(kLoneCrSymbol));
    memo.setPlainText(shown);
}

void AppendToMemo(QPlainTextEdit& memo, const QString& text) {
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    memo.setTextCursor(cursor);
}
