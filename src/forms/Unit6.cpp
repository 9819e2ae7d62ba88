#include "Unit6.h"

#include "ui/widgets/FormStyle.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

Tref::Tref()
    : TTextViewer({"ref",
                   QStringLiteral("Reference"),
                   {688, 467},
                   {8, 16, 665, 393},
                   QStringLiteral("Close"),
                   {272, 424, 97, 25},
                   "reference.txt"}) {
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The tables of the reference line their columns up with tabs.
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).averageCharWidth());
    // Not the dialog's default button: Enter in the text, where the learner reads,
    // would close the window and lose the reading place.
    Button1->setAutoDefault(false);
    SetTabOrder({Memo1, Button1});
}

// Each opening starts the reading at the top; coming back to the window while it
// stays open leaves the reading place alone.
void Tref::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->ensureCursorVisible();
}
