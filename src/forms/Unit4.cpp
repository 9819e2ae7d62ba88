#include "Unit4.h"

#include "Unit1.h"
#include "Windows.h"
#include "ui/Announcement.h"
#include "ui/ClickableLabel.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"
#include "ui/TextFileView.h"

#include <QAccessible>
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
    // A screen reader names the hidden export and can press it.
    Label1->setAccessibleName(QStringLiteral("Export the word list to exported.txt"));
    // Qt leaves a widget that takes no focus out of the tab order it is given.
    Label1->setFocusPolicy(Qt::TabFocus);
    SetTabOrder({Button1, Memo1, Label1});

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
    // Where a screen reader is running, Tab reaches the hidden export too, for
    // a learner who cannot see where to click; without one, Tab passes it by
    // as ever.
    Label1->setFocusPolicy(QAccessible::isActive() ? Qt::TabFocus : Qt::NoFocus);
    Button1->setFocus();
}

void TForm4::Label1Click() {
    RunHandler([this] {
        windows_.Form1->WordList().Save("exported.txt");
        Button1->setText(QStringLiteral("done"));
        // The caption's change, which says so to the eye, is not spoken.
        Announce(*this, QStringLiteral("done: the word list is saved in exported.txt"));
    });
}
