#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

constexpr char16_t kLoneCrSymbol = 0x240D;

} // namespace

QString MemoText(const QPlainTextEdit& memo) {
    QString text = memo.toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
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
