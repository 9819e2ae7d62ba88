/*
 * Builds a row of buttons that each pass one letter to a function adding it to the target. The two
 * public constructors differ only in that function and leave the buttons to the private one. Each
 * click decodes its letter from the key table, so the keys work even before SetCaptions gives them
 * captions. The target is held by reference and must outlive the last click.
 */
#include "AccentKeypad.h"

#include "LineField.h"
#include "PushButton.h"
#include "ui/HandlerBoundary.h"
#include "ui/text/MemoText.h"
#include "ui/text/Windows1252.h"

#include <QPlainTextEdit>

namespace {

// The byte is the letter in Windows-1252; the name serves as both tooltip and accessible name.
struct TAccentKey {
    char byte;
    const char* name;
};

constexpr std::array<TAccentKey, TAccentKeypad::kKeys> kAccentKeys = {{
    {'\xE1', "a with acute accent"},
    {'\xE9', "e with acute accent"},
    {'\xED', "i with acute accent"},
    {'\xF3', "o with acute accent"},
    {'\xFA', "u with acute accent"},
    {'\xF1', "n with tilde"},
    {'\xE7', "c with cedilla"},
    {'\xE6', "ae ligature"},
}};

QString LetterOf(std::size_t key) {
    // The explicit length of 1 matters, as no NUL follows the byte.
    return DecodeWindows1252(std::string_view(&kAccentKeys[key].byte, 1));
}

} // namespace

TAccentKeypad::TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                             TLineField& target)
    : TAccentKeypad(parent, x, y, firstNumber, font, [&target](const QString& letter) {
          target.setFocus();
          target.Append(letter);
      }) {}

TAccentKeypad::TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                             QPlainTextEdit& target)
    : TAccentKeypad(parent, x, y, firstNumber, font, [&target](const QString& letter) {
          target.setFocus();
          AppendToMemo(target, letter);
      }) {}

TAccentKeypad::TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                             std::function<void(const QString&)> append) {
    for (std::size_t key = 0; key < kKeys; ++key) {
        auto* button = new TPushButton(parent);
        button->setObjectName(QStringLiteral("Button%1").arg(firstNumber + static_cast<int>(key)));
        // Steps of 24 make neighbours share one pixel column: with x at 10 the last key starts at
        // 178.
        button->setGeometry(x + 24 * static_cast<int>(key), y, 25, 25);
        button->setFont(font);
        // Otherwise Enter in a dialog could press a key instead of the default button.
        button->setAutoDefault(false);
        const QString name = QString::fromLatin1(kAccentKeys[key].name);
        button->setAccessibleName(name);
        button->setToolTip(name);
        // The function is captured by value because the constructor's parameter is gone by the
        // time of a click.
        QObject::connect(button, &QPushButton::clicked, button,
                         [append, key] { RunHandler([&] { append(LetterOf(key)); }); });
        keys_[key] = button;
    }
}

void TAccentKeypad::SetCaptions() {
    for (std::size_t key = 0; key < kKeys; ++key)
        keys_[key]->setText(LetterOf(key));
}
