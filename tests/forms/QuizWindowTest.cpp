/*
 * Drives the quiz window by mouse, keyboard and tooltip events, and checks its labels, choices,
 * focus and announcements. Before each test the fixture writes a word list, starts the program and
 * opens the quiz from the main menu, so a test begins with the window open and no question drawn.
 * No test assumes which term is asked: it reads the prompt and looks up the answer, or checks what
 * must hold for any draw. Derived fixtures add a table of arrow keys and a list of overlong terms.
 */
#include "AnnouncementListener.h"
#include "FormsTest.h"

#include "forms/Unit3.h"
#include "ui/ElidedLabel.h"
#include "ui/ElidedRadioButton.h"

#include <QApplication>
#include <QHelpEvent>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

namespace {

class QuizWindowTest : public FormsTest {
  protected:
    void SetUp() override {
        // Three terms are the fewest the quiz draws from, so deleting a single one is enough to
        // reach its refusal.
        WriteFiles("dog = perro\r\ncat = gato\r\nhouse(noun) = casa(f)\r\n");
        Start();
        Form1().delete1->trigger();
    }

    Tquiz& Quiz() const { return *Windows().quiz; }
    // A click on the round indicator, which the whole button answers to.
    static void Choose(QRadioButton* choice) {
        // The point lies six pixels from the left edge at half the height: a button 20 pixels high
        // is clicked at (6, 10).
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
    }
    std::vector<QRadioButton*> Choices() const {
        return {Quiz().RadioButton1, Quiz().RadioButton2, Quiz().RadioButton3};
    }
    // The word list's lines, each with its English and Spanish words.
    QString AnswerTo(const QString& prompt) const {
        // A note in brackets stays in the prompt but not in the answer: "house(noun)" is answered
        // by "casa", and "casa(f)" by "house". Both directions are listed because either word may
        // be asked. An unlisted prompt makes at() throw and fails the test, so this table must
        // follow the list written in SetUp().
        const std::map<QString, QString> answers = {{"dog", "perro"},        {"cat", "gato"},
                                                    {"house(noun)", "casa"}, {"perro", "dog"},
                                                    {"gato", "cat"},         {"casa(f)", "house"}};
        return answers.at(prompt);
    }
};

TEST_F(QuizWindowTest, OpensWithoutBlockingAndShowsItsStartingState) {
    EXPECT_TRUE(Quiz().isVisible());
    EXPECT_FALSE(Quiz().isModal());
    EXPECT_EQ(Quiz().Label2->text(), QStringLiteral("click Next to begin."));
    EXPECT_TRUE(Quiz().Label1->text().isEmpty());
    EXPECT_TRUE(Quiz().Label3->text().isEmpty());
    for (QRadioButton* choice : Choices())
        EXPECT_FALSE(choice->isChecked());
    // Before the first question the choices hold placeholder texts, and choosing one is reported
    // as incorrect rather than ignored.
    Choose(Quiz().RadioButton2);
    EXPECT_EQ(Quiz().Label1->text(), QStringLiteral("Answer 2"));
    EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Incorrect"));
}

TEST_F(QuizWindowTest, NextAsksAndEachNewlyCheckedChoiceReports) {
    // A choice is checked and reported first, so that the checks after "Next" show a real reset
    // and not just the state the window opened in.
    Choose(Quiz().RadioButton1);
    QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
    for (QRadioButton* choice : Choices())
        EXPECT_FALSE(choice->isChecked());
    EXPECT_TRUE(Quiz().Label1->text().isEmpty());
    EXPECT_TRUE(Quiz().Label3->text().isEmpty());

    const QString answer = AnswerTo(Quiz().Label2->text());
    QRadioButton* right = nullptr;
    QRadioButton* wrong = nullptr;
    // The conditional picks which pointer is assigned. Two of the three choices are wrong, so
    // "wrong" ends as the later of them.
    for (QRadioButton* choice : Choices())
        (choice->text() == answer ? right : wrong) = choice;
    ASSERT_TRUE(right && wrong);

    Choose(right);
    EXPECT_EQ(Quiz().Label1->text(), answer);
    EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Correct"));
    Choose(wrong);
    EXPECT_EQ(Quiz().Label1->text(), wrong->text());
    EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Incorrect"));
    // Emptied by hand because a second report would write the same "Incorrect" again and could not
    // be told from the first.
    Quiz().Label3->clear();
    Choose(wrong);
    EXPECT_TRUE(Quiz().Label3->text().isEmpty())
        << "the checked choice clicked again does not report";
}

TEST_F(QuizWindowTest, ExitHidesAndReopeningShowsTheWindowAsItWasLeft) {
    QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
    const QString prompt = Quiz().Label2->text();
    QTest::mouseClick(Quiz().Button2, Qt::LeftButton);
    EXPECT_FALSE(Quiz().isVisible());
    Form1().delete1->trigger();
    EXPECT_TRUE(Quiz().isVisible());
    EXPECT_EQ(Quiz().Label2->text(), prompt);
}

TEST_F(QuizWindowTest, FewerThanThreeTermsDrawNothingAndSaySo) {
    // Leaves two terms, one below the minimum. The line is copied into a string of its own before
    // the delete changes the list.
    Form1().Store().Delete(std::string(Form1().WordList().Get(0)));
    QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
    // Has to stop the test on failure, since the next check reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text,
              QStringLiteral("The quiz needs at least three terms in the word list."));
    EXPECT_EQ(Quiz().Label2->text(), QStringLiteral("click Next to begin."));
    EXPECT_EQ(Quiz().RadioButton1->text(), QStringLiteral("Answer 1"));
}

// By ear: each question starts on its first choice, wherever the focus was
// left in the last one, and each choice says where it stands among the three.
TEST_F(QuizWindowTest, NextLeadsToTheFirstChoiceAndEachChoiceSaysItsPosition) {
    Quiz().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Quiz()));
    // The focus is put on the last choice, so that finding it on the first one afterwards proves
    // that "Next" moved it.
    Quiz().RadioButton3->setFocus();
    QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), Quiz().RadioButton1);
    const std::vector<QString> positions = {"1 of 3", "2 of 3", "3 of 3"};
    for (std::size_t index = 0; index < positions.size(); ++index)
        EXPECT_EQ(Choices()[index]->accessibleDescription(), positions[index]);
}

// An arrow key past the first or the last choice moves nothing; the reader is
// told the choice again, with its position, rather than nothing at all.
struct EdgeArrow {
    const char* name;
    // An index into Choices(), counted from 0, while the position is counted from 1: choice 2 goes
    // with "3 of 3".
    int choice;
    Qt::Key key;
    const char* position;
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const EdgeArrow& arrow, std::ostream* out) {
    *out << arrow.name;
}

// Takes the parameter through WithParamInterface because the fixture already is a test class;
// TestWithParam would bring in a second testing::Test base.
class QuizEdgeArrowTest : public QuizWindowTest, public testing::WithParamInterface<EdgeArrow> {};

TEST_P(QuizEdgeArrowTest, SaysWhichChoiceTheFocusStaysOn) {
    const EdgeArrow& arrow = GetParam();
    Quiz().activateWindow();
    // focusWidget() gives null while no window of the program has the keyboard focus, so the
    // window must be active before the focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Quiz()));
    QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
    QRadioButton* choice = Choices()[static_cast<std::size_t>(arrow.choice)];
    choice->setFocus();
    const TAnnouncementListener listener;
    QTest::keyClick(choice, arrow.key);
    EXPECT_EQ(QApplication::focusWidget(), choice);
    const QString said =
        choice->text() + QStringLiteral(", ") + QString::fromLatin1(arrow.position);
    // The announcement may arrive after keyClick() has returned, hence the wait. With "gato" as
    // the third choice, the text waited for is "gato, 3 of 3".
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.heard.contains(said); }))
        << listener.heard.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Edges, QuizEdgeArrowTest,
                         testing::Values(EdgeArrow{"DownPastTheLast", 2, Qt::Key_Down, "3 of 3"},
                                         EdgeArrow{"RightPastTheLast", 2, Qt::Key_Right, "3 of 3"},
                                         EdgeArrow{"UpPastTheFirst", 0, Qt::Key_Up, "1 of 3"},
                                         EdgeArrow{"LeftPastTheFirst", 0, Qt::Key_Left, "1 of 3"}),
                         [](const testing::TestParamInfo<EdgeArrow>& info) {
                             // The row's name becomes the end of the test's name, so it must be
                             // unique in the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

class LongQuizTextsTest : public QuizWindowTest {
  protected:
    void SetUp() override {
        // Replaces the base fixture's list and does not call its SetUp(), so AnswerTo() knows none
        // of these prompts. The escape \xE1 ends before the "n", which is not a hexadecimal digit.
        WriteFiles("nice to meet you = encantado, mucho gusto\r\n"
                   "the day before yesterday = anteayer, antes de ayer\r\n"
                   "how much does it cost(question) = cu\xE1nto cuesta(pregunta)\r\n"
                   "a phrase far too long for any part of the window = una frase demasiado "
                   "larga para cualquier parte de la ventana\r\n");
        Start();
        Form1().delete1->trigger();
    }

    // The tooltip the widget shows when the mouse rests on it.
    static QString TooltipOf(QWidget& widget) {
        QToolTip::hideText();
        // Sending the event directly spares the wait for a resting mouse. The same point is given
        // in the widget's and in the screen's coordinates, and sendEvent() returns only once the
        // widget has handled it.
        QHelpEvent rest(QEvent::ToolTip, QPoint(4, 4), widget.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&widget, &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // A shortened text must end in "…", and its tooltip must give it whole.
    template <typename TElided> static void ExpectReadable(TElided& widget) {
        const QString shown = widget.ShownText();
        if (shown == widget.text())
            return;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(TooltipOf(widget), widget.text());
    }
};

TEST_F(LongQuizTextsTest, NothingOverlapsAndEveryShortenedTextHasItsTooltip) {
    // ExpectReadable() accepts an unshortened text without further checks, so the test would pass
    // with nothing shortened at all; this count rules that out.
    int shortened = 0;
    // Each draw can bring other texts into the window, so the layout is checked again after every
    // one.
    for (int draw = 0; draw < 8; ++draw) {
        QTest::mouseClick(Quiz().Button1, Qt::LeftButton);
        Choose(Quiz().RadioButton1);
        EXPECT_EQ(Quiz().Label1->text(), Quiz().RadioButton1->text()) << "the choice stays whole";

        // Hidden children are included too, as findChildren() does not look at visibility.
        const QList<QWidget*> controls = Quiz().findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(Quiz().rect().contains(controls[i]->geometry()))
                << controls[i]->objectName().toStdString();
            // Starting after i compares each pair once and no control with itself: four controls
            // give six comparisons.
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " overlaps "
                    << controls[j]->objectName().toStdString();
        }
        for (QLabel* label : {Quiz().Label2, Quiz().Label1}) {
            // The cast is not checked at run time, so it holds only as long as the window creates
            // these labels as TElidedLabel.
            auto& elided = static_cast<TElidedLabel&>(*label);
            ExpectReadable(elided);
            shortened += elided.ShownText() != elided.text();
        }
        for (QRadioButton* choice : Choices()) {
            auto& elided = static_cast<TElidedRadioButton&>(*choice);
            ExpectReadable(elided);
            shortened += elided.ShownText() != elided.text();
        }
    }
    EXPECT_GT(shortened, 0) << "the texts are long enough to need shortening";
}

} // namespace
