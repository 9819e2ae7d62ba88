#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// The box itself, as the learner gets it.
class MessageBoxesTest : public testing::Test {
  protected:
    // Shows the box and answers Cancel, noting what its labels show and how wide it is.
    void ShowAndCancel(const QString& text, const QString& detail) {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    shown.push_back({label->text(), label->textFormat()});
            width = box->width();
            availableWidth = box->screen()->availableGeometry().width();
            for (const QLabel* label : box->findChildren<QLabel*>())
                widestText = std::max(widestText, label->sizeHint().width() - label->width());
            box->button(QMessageBox::Cancel)->click();
        });
        const TAnswer answer = TMessageBoxes::Show({.Text = text,
                                                    .Title = QStringLiteral("Delete definition?"),
                                                    .Buttons = TButtons::OkCancel,
                                                    .Detail = detail});
        EXPECT_EQ(answer, TAnswer::Cancel);
    }

    std::vector<std::pair<QString, Qt::TextFormat>> shown;
    int width = 0;
    int availableWidth = 0;
    // How much wider than its label the widest text would be drawn.
    int widestText = INT_MIN;
};

TEST_F(MessageBoxesTest, ShowsTheDetailUnderTheTextAndNeitherAsMarkup) {
    ShowAndCancel(QStringLiteral("Are you <b>sure</b>?"), QStringLiteral("<i>bold</i> = negrita"));
    EXPECT_EQ(shown, (std::vector<std::pair<QString, Qt::TextFormat>>{
                         {QStringLiteral("Are you <b>sure</b>?\n\n<i>bold</i> = negrita"),
                          Qt::PlainText}}));
}

// An entry line can be far longer than the screen is wide, with or without blanks.
TEST_F(MessageBoxesTest, ALongDetailKeepsTheBoxOnTheScreen) {
    for (const QString& detail :
         {QString(400, u'x'), QStringLiteral("palabra ").repeated(50).trimmed()}) {
        ShowAndCancel(QStringLiteral("Are you sure?"), detail);
        EXPECT_LE(width, availableWidth);
        EXPECT_LE(widestText, 0) << "a text is cut off";
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(
            shown[0].first.startsWith(QStringLiteral("Are you sure?\n\n") + detail.left(20)));
        EXPECT_TRUE(shown[0].first.endsWith(QChar(0x2026)));
        shown.clear();
        widestText = INT_MIN;
    }
}

} // namespace
