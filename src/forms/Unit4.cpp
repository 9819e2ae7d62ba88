/*
 * Builds a modal text window with an Exit button and a label of blanks that exports the word list.
 * The constructor only lays out and connects the controls; FormCreate loads the text, and
 * ShowModal centres the window and blocks until it closes. The export reaches the list through
 * windows_.Form1, so that pointer must be set before the label is clicked.
 */
#include "Unit4.h"

#include "Unit1.h"
#include "Windows.h"
#include "ui/ClickableLabel.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"
#include "ui/TextFileView.h"

#include <QPlainTextEdit>
#include <QPushButton>

TForm4::TForm4(TWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Help"));
    setFont(FormFont(11, false));
    resize(491, 304);

    Memo1 = AddControl<QPlainTextEdit>(this, "Memo1", {8, 16, 473, 241}, FormFont(13, true));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text for "Exit", so the keyboard alone can close the window.
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(QStringLiteral("Help"));
    Button1 =
        AddButton(this, "Button1", QStringLiteral("Exit"), {184, 264, 105, 25}, FormFont(13, true));
    Label1 = AddControl<TClickableLabel>(this, "Label1", {435, 280, 54, 13}, FormFont(11, false));
    Label1->setText(QString(18, u' '));
    SetTabOrder({Button1, Memo1});

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { close(); }); });
    connect(Label1, &TClickableLabel::clicked, this, [this] { Label1Click(); });
}

void TForm4::FormCreate() {
    LoadTextFile(*Memo1, "help.txt");
}

void TForm4::ShowModal() {
    CentreOnScreen(*this);
    exec();
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Button1->setFocus();
}

void TForm4::Label1Click() {
    RunHandler([this] {
        windows_.Form1->WordList().Save("exported.txt");
        // Runs only once Save has returned, so an exception from it leaves the caption unchanged.
        // The button still closes the window under its new caption.
        Button1->setText(QStringLiteral("done"));
    });
}
