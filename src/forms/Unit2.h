#pragma once

#include "ui/AccentKeypad.h"

#include <QDialog>

#include <optional>
#include <string>

class QPushButton;
class TLineField;
struct TEntryParts;
struct TWindows;

// The "Add a term" dialog. It stays open after each saved term, so that several
// can be entered in a row; in edit mode its first save replaces the entry
// selected in the main window's word list.
class Tadd final : public QDialog {
  public:
    explicit Tadd(TWindows& windows);

    void FormCreate();
    void Fill(const TEntryParts& parts);
    void ShowModal();

    // The English word.
    TLineField* Edit1;
    // The English note, the part in brackets after the word.
    TLineField* Edit2;
    // The Spanish word.
    TLineField* Edit3;
    // The Spanish note.
    TLineField* Edit4;
    // "Add definition": saves the term, and in edit mode replaces the entry.
    QPushButton* Button1;
    // "Exit".
    QPushButton* Button2;

    // Every way out of the dialog ends edit mode.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Button1Click();
    void Button2Click();
    void SaveTerm(const std::string& line);
    void EmptyFields();
    bool RefuseUnstorableText();

    TWindows& windows_;
    std::optional<TAccentKeypad> keypad_;
    // The dialog was closed in edit mode, its fields still holding the entry.
    bool leftWithUnsavedEdit_ = false;
};
