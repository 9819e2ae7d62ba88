#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The box itself, as the learner gets it: an entry line that looks like markup
// is shown as it is.
TEST(MessageBoxesTest, ShowsTheTextAndTheDetailAsTheyAre) {
    const QString detail = QStringLiteral("<b>bold</b>  & = <i>negrita</i>");
    std::vector<QString> shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            QTextDocument drawn;
            if (label->textFormat() == Qt::PlainText)
                drawn.setPlainText(label->text());
            else
                drawn.setHtml(label->text());
            shown.push_back(drawn.toPlainText());
        }
        box->button(QMessageBox::Cancel)->click();
    });
    const TAnswer answer = TMessageBoxes::Show({.Text = QStringLiteral("Are you <b>sure</b>?"),
                                                .Title = QStringLiteral("Delete definition?"),
                                                .Buttons = TButtons::OkCancel,
                                                .Detail = detail});
    EXPECT_EQ(answer, TAnswer::Cancel);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Are you <b>sure</b>?"), detail}));
}

} // namespace
