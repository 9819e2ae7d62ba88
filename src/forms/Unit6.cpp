#include "Unit6.h"

#include "ui/HandlerBoundary.h"
#include "ui/text/TextFileView.h"
#include "ui/widgets/FormStyle.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

Tref::Tref() {
    setObjectName(QStringLiteral("ref"));
    setWindowTitle(QStringLiteral("Reference"));
    setFont(FormFont(11, false));
    resize(688, 467);

    Memo1 = AddControl<QPlainTextEdit>(this, "Memo1", {8, 16, 665, 393}, FormFont(13, true));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Reference"));
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The tables of the reference line their columns up with tabs.
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).averageCharWidth());
    Button1 =
        AddButton(this, "Button1", QStringLiteral("Close"), {272, 424, 97, 25}, FormFont(13, true));
    // Not the dialog's default button: Enter in the text, where the learner reads,
    // would close the window and lose the reading place.
    Button1->setAutoDefault(false);
    SetTabOrder({Memo1, Button1});

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { close(); }); });
}

void Tref::FormCreate() {
    LoadTextFile(*Memo1, "reference.txt");
}

void Tref::ShowModal() {
    CentreOnScreen(*this);
    exec();
}

// Each opening starts the reading at the top; coming back to the window while it
// stays open leaves the reading place alone.
void Tref::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->ensureCursorVisible();
}
