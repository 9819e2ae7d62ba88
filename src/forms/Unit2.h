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
// can be entered in a row; opened to edit an entry, its first save replaces
// that entry instead.
class Tadd final : public QDialog {
  public:
    explicit Tadd(TWindows& windows);

    void FormCreate();
    // Opened to add: a save can never replace an entry.
    void ShowModalToAdd();
    // Opened to edit the entry, its fields filled with its parts.
    void ShowModalToEdit(std::string entry);
    void Fill(const TEntryParts& parts);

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
    void ShowModal();
    void Button1Click();
    void Button2Click();
    void SaveTerm(const std::string& line);
    void EmptyFields();
    bool RefuseUnstorableText();

    TWindows& windows_;
    std::optional<TAccentKeypad> keypad_;
    // In edit mode, the entry the next save replaces. The list may follow a
    // change of data.txt made elsewhere while the dialog is open, so the entry
    // is known by its text.
    std::optional<std::string> editedEntry_;
    // The dialog was closed in edit mode, its fields still holding the entry.
    bool leftWithUnsavedEdit_ = false;
};
