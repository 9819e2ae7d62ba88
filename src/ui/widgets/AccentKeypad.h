#pragma once

#include <QFont>

#include <array>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QString;
class QWidget;
class TLineField;

// A row of eight keys, 25 pixels square and 24 apart, for the letters a
// keyboard without Spanish keys lacks: á é í ó ú ñ ç æ. A key focuses its target
// field, adds its letter at the end of the text wherever the caret was, and puts
// the caret behind it. The captions are set apart from the layout, when the
// window is created.
class TAccentKeypad final {
  public:
    static constexpr std::size_t kKeys = 8;

    // The keys are named Button<firstNumber> onwards.
    TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                  TLineField& target);
    TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                  QPlainTextEdit& target);

    void SetCaptions();
    QPushButton* Key(std::size_t key) const { return keys_[key]; }

  private:
    TAccentKeypad(QWidget* parent, int x, int y, int firstNumber, const QFont& font,
                  std::function<void(const QString&)> append);

    std::array<QPushButton*, kKeys> keys_{};
};
