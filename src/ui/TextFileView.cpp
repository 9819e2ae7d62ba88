#include "TextFileView.h"

#include "TextEdge.h"
#include "files/LineScanner.h"
#include "files/TextFile.h"

#include <QPlainTextEdit>
#include <QStringList>

void LoadTextFile(QPlainTextEdit& memo, const std::string& fileName) {
    std::string text = ReadWholeFile(fileName);
    // The text ends before its first NUL; without one it stays whole.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    QStringList lines;
    TLineScanner scanner(text);
    std::string_view line;
    std::size_t breakLength = 0;
    while (scanner.Next(line, breakLength))
        lines << DecodeWindows1252(line);
    memo.setPlainText(lines.join(u'\n'));
}
