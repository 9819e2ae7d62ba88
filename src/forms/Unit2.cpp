#include "Unit2.h"

#include "Unit1.h"
#include "Unit3.h"
#include "Windows.h"
#include "store/ChangeRefused.h"
#include "ui/HandlerBoundary.h"
#include "ui/MessageBoxes.h"
#include "ui/SaveOutcome.h"
#include "ui/accessibility/Announcement.h"
#include "ui/text/Windows1252.h"
#include "ui/widgets/FormStyle.h"
#include "ui/widgets/LineField.h"
#include "wordlist/EntryLine.h"

#include <QPushButton>

namespace {

TLineField* AddField(QWidget* parent, const char* name, int y, const QFont& font) {
    return AddLineEdit(parent, name, {8, y, 249, 24}, font);
}

QPushButton* AddDialogButton(QWidget* parent, const char* name, const QString& caption, int x,
                             const QFont& font) {
    QPushButton* button = AddButton(parent, name, caption, {x, 216, 105, 25}, font);
    button->setAutoDefault(false);
    return button;
}

} // namespace

Tadd::Tadd(TWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("add"));
    setWindowTitle(QStringLiteral("Add a term"));
    setFont(FormFont(11, false));
    setFixedSize(273, 249);
    const QFont bold = FormFont(13, true);

    AddLabel(this, QStringLiteral("English word"), 8, 8, FormFont(11, true));
    Edit1 = AddField(this, "Edit1", 24, bold);
    AddLabel(this, QStringLiteral("Addition information"), 8, 48, bold);
    Edit2 = AddField(this, "Edit2", 64, bold);
    AddLabel(this, QStringLiteral("Spanish word"), 8, 96, bold);
    Edit3 = AddField(this, "Edit3", 112, bold);
    AddLabel(this, QStringLiteral("Additional informattion"), 8, 136, bold);
    Edit4 = AddField(this, "Edit4", 152, bold);
    Edit1->setAccessibleName(QStringLiteral("English word"));
    Edit2->setAccessibleName(QStringLiteral("Addition information"));
    Edit3->setAccessibleName(QStringLiteral("Spanish word"));
    Edit4->setAccessibleName(QStringLiteral("Additional informattion"));
    // The two note labels do not say whose note they are.
    Edit2->setAccessibleDescription(QStringLiteral("English note"));
    Edit4->setAccessibleDescription(QStringLiteral("Spanish note"));
    keypad_.emplace(this, 8, 176, 3, bold, *Edit3);
    Button1 = AddDialogButton(this, "Button1", QStringLiteral("Add definition"), 24, bold);
    Button2 = AddDialogButton(this, "Button2", QStringLiteral("Exit"), 144, bold);

    SetTabOrder({Edit1, Edit2, Edit3, Edit4, Button1, Button2, keypad_->Key(0), keypad_->Key(1),
                 keypad_->Key(2), keypad_->Key(3), keypad_->Key(4), keypad_->Key(5),
                 keypad_->Key(6), keypad_->Key(7)});

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void Tadd::FormCreate() {
    keypad_->SetCaptions();
    EmptyFields();
}

void Tadd::Fill(const TEntryParts& parts) {
    Edit1->SetText(DecodeWindows1252(parts.EnglishWord));
    Edit2->SetText(DecodeWindows1252(parts.EnglishInfo));
    Edit3->SetText(DecodeWindows1252(parts.SpanishWord));
    Edit4->SetText(DecodeWindows1252(parts.SpanishInfo));
}

void Tadd::ShowModalToAdd() {
    editedEntry_.reset();
    ShowModal();
}

void Tadd::ShowModalToEdit(std::string entry) {
    Fill(SplitEntry(entry));
    editedEntry_ = std::move(entry);
    ShowModal();
}

void Tadd::ShowModal() {
    // An entry opened for Edit and left unsaved is no start for a new term.
    if (!editedEntry_ && leftWithUnsavedEdit_)
        EmptyFields();
    leftWithUnsavedEdit_ = false;
    CentreOnScreen(*this);
    exec();
}

void Tadd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setFocus();
}

void Tadd::done(int result) {
    leftWithUnsavedEdit_ = editedEntry_.has_value();
    editedEntry_.reset();
    QDialog::done(result);
}

void Tadd::Button1Click() {
    RunHandler([this] {
        if (!Edit1->Text().isEmpty() && !Edit3->Text().isEmpty()) {
            if (!RefuseUnstorableText())
                SaveTerm(ComposeEntry(EncodeWindows1252(Edit1->Text()).Bytes,
                                      EncodeWindows1252(Edit2->Text()).Bytes,
                                      EncodeWindows1252(Edit3->Text()).Bytes,
                                      EncodeWindows1252(Edit4->Text()).Bytes));
            return;
        }
        Edit1->setFocus();
        editedEntry_.reset();
        // Nothing shows that a term was left: a screen reader says it.
        Announce(*this, QStringLiteral("Not added: a term needs an English and a Spanish word"));
    });
}

// In edit mode the term replaces the entry chosen for editing, found by its
// text in the newest data.txt; otherwise it is added. The term shows in the
// list at once, and the fields are ready for the next one while the file is
// written; the rest of the handler waits for the save.
void Tadd::SaveTerm(const std::string& line) {
    TWordListStore& store = windows_.Form1->Store();
    const std::optional<std::string> edited = editedEntry_;
    TWhenSaved rest =
        OnceSaved([this, edited, line, searchInput = windows_.Form1->SearchInputText()] {
            if (edited)
                windows_.quiz->TermEdited(*edited, line);
            windows_.Form1->ClearSearchInputUnlessTypedSince(searchInput);
            // Nothing shows that a term was saved: a screen reader says it.
            Announce(*this, (edited ? QStringLiteral("Changed: ") : QStringLiteral("Added: ")) +
                                DecodeWindows1252(line));
        });
    try {
        if (edited)
            store.Replace(*edited, line, std::move(rest));
        else
            store.Add(line, std::move(rest));
    } catch (const EChangeRefused&) {
        // Nothing changed, and the fields keep the term. An entry that is gone
        // can no longer be replaced, so the next save adds the term.
        if (edited && store.List().Find(*edited) == store.List().Count())
            editedEntry_.reset();
        throw;
    }
    // What the learner types while the file is written goes into the next term.
    editedEntry_.reset();
    EmptyFields();
    Edit1->setFocus();
}

// A character that the word list cannot hold is not saved as something else:
// the user is told, and the fields keep their text, edit mode included.
bool Tadd::RefuseUnstorableText() {
    for (const TLineField* field : {Edit1, Edit2, Edit3, Edit4}) {
        if (const std::optional<char32_t> character =
                FirstCharacterNotForEntryLines(field->Text())) {
            TMessageBoxes::Show(
                QStringLiteral("The character %1 cannot be stored in the word list.")
                    .arg(DescribeCharacter(*character)),
                windowTitle());
            return true;
        }
    }
    return false;
}

void Tadd::Button2Click() {
    RunHandler([this] {
        EmptyFields();
        close();
        windows_.Form1->FocusSearchInput();
    });
}

void Tadd::EmptyFields() {
    for (TLineField* field : {Edit1, Edit2, Edit3, Edit4})
        field->Clear();
}
