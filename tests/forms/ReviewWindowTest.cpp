/*
 * Takes the quiz window through its review mode: graded questions, due dates, the way back to the
 * random quiz, settings and damaged records. The fixture writes four terms but leaves Start() to
 * each test, since some must first put settings or records into the folder. Most tests then open
 * the review from the main menu and answer by keyboard, finding the right or wrong choice from the
 * prompt shown. Results are read from the window's labels, the status line, the announcements
 * heard and the files under "records".
 */
#include "AnnouncementListener.h"
#include "FormsTest.h"

#include "forms/ReviewSettingsDialog.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "review/ReviewSettings.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include <QAccessible>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

class ReviewWindowTest : public FormsTest {
  protected:
    void SetUp() override {
        // This computer's name is kept in a state folder of the test's own.
        previousStateHome_ = qgetenv("XDG_STATE_HOME");
        // Set before any test calls Start(), so that the program already finds the test's own
        // folder when it runs.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(folder.File("state")));
        WriteFiles("dog = perro\r\ncat = gato\r\nhouse = casa\r\ntree = arbol\r\n");
    }
    // The environment belongs to the whole process, so without this later tests would still point
    // at this test's folder.
    void TearDown() override { qputenv("XDG_STATE_HOME", previousStateHome_); }

    Tquiz& Quiz() const { return *Windows().quiz; }
    // Opens the review from the main menu, and waits for the window to take
    // the keys.
    void OpenReview() const {
        // A failed ASSERT in this helper, as in ChooseByKeys() and NextByKeys(), leaves only the
        // helper; the calling test goes on.
        Form1().Review1->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Quiz()));
    }
    std::vector<QRadioButton*> Choices() const {
        return {Quiz().RadioButton1, Quiz().RadioButton2, Quiz().RadioButton3};
    }
    // Throws for a prompt that is not a word of the list, such as "Nothing is due.", so it may be
    // called only while a question is shown.
    static QString AnswerTo(const QString& prompt) {
        const std::map<QString, QString> answers = {
            {"dog", "perro"}, {"cat", "gato"}, {"house", "casa"}, {"tree", "arbol"},
            {"perro", "dog"}, {"gato", "cat"}, {"casa", "house"}, {"arbol", "tree"}};
        return answers.at(prompt);
    }
    // Finds the first choice whose being the answer equals the argument. For the prompt "dog" with
    // the choices "gato", "perro" and "casa", true gives the second button and false the first.
    // Null means that no choice fits, which ChooseByKeys() turns into a failure.
    QRadioButton* Choice(bool right) const {
        const QString answer = AnswerTo(Quiz().Label2->text());
        for (QRadioButton* choice : Choices())
            if ((choice->text() == answer) == right)
                return choice;
        return nullptr;
    }
    // Space on the choice with the focus checks it.
    static void ChooseByKeys(QRadioButton* wanted) {
        ASSERT_TRUE(wanted);
        wanted->setFocus();
        QTest::keyClick(wanted, Qt::Key_Space);
    }
    // From the checked choice, Tab reaches "Next", and Space presses it.
    void NextByKeys() const {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Quiz().Button1);
        QTest::keyClick(Quiz().Button1, Qt::Key_Space);
    }
    // Waits for a screen reader to be told a text that holds the part.
    bool Says(const QString& part) const {
        // The texts heard pile up over the whole test, so one said earlier also satisfies the
        // wait; the part must be particular enough to tell the steps apart.
        return QTest::qWaitFor([&] {
            return std::any_of(listener_.heard.begin(), listener_.heard.end(),
                               [&](const QString& text) { return text.contains(part); });
        });
    }
    // Joins the files in whatever order the folder gives them, which is enough for counting and
    // for comparing before and after. The folder must exist, or the iterator throws; tests that
    // expect no answers check for the folder instead.
    std::string AnswersRecord() const {
        std::string text;
        for (const auto& file : std::filesystem::directory_iterator(folder.Path() / "records"))
            text += folder.Read("records/" + file.path().filename().string());
        return text;
    }
    // Each search starts one character after the last match, so overlapping matches count: "aa" is
    // found twice in "aaa", at 0 and at 1.
    static std::size_t CountOf(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++count;
        return count;
    }

  private:
    QByteArray previousStateHome_;
    // A member, so it exists before SetUp() runs and also hears what is said while the window
    // opens.
    TAnnouncementListener listener_;
};

TEST_F(ReviewWindowTest, ALearnerWhoOpensNoReviewSeesTheQuizAndTheStatusLineAsBefore) {
    Start();
    Form1().delete1->trigger();
    // The note is still null after the random quiz has opened, so code that runs without a review
    // must not rely on it.
    EXPECT_EQ(Quiz().ReviewNote, nullptr);
    EXPECT_EQ(Quiz().height(), 162);
    ClickRow(*Form1().ListBox1, 0);
    // Row 0 is "cat" although the file begins with "dog", because the list is shown in sorted
    // order. With no review taken, the line carries no due date.
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("cat = gato"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "records"));
}

TEST_F(ReviewWindowTest, AReviewSessionFromTheKeyboard) {
    Start();
    OpenReview();
    ASSERT_TRUE(Quiz().isVisible());
    ASSERT_TRUE(Quiz().ReviewNote && Quiz().ReviewNote->isVisible());
    EXPECT_EQ(
        Quiz().ReviewFigures->text(),
        QStringLiteral("Due today: 0   New: 4   Learned: 0   Right in 30 days: none answered"));
    // A screen reader reads the figures as the label's name.
    QAccessibleInterface* figures = QAccessible::queryAccessibleInterface(Quiz().ReviewFigures);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->text(QAccessible::Name), Quiz().ReviewFigures->text());

    // A wrong choice first: the right answer follows it, and only the first
    // choice of a question is recorded.
    const QString answer = AnswerTo(Quiz().Label2->text());
    EXPECT_TRUE(Says(QStringLiteral("Due today: 0   New: 4")))
        << "the figures are said with the first question";
    // The question stays open after a wrong choice, which lets the right one be chosen below and
    // shows that it adds no second grade.
    ChooseByKeys(Choice(false));
    EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Incorrect"));
    EXPECT_TRUE(Says(QStringLiteral("Incorrect. The answer is: ") + answer));
    EXPECT_TRUE(Quiz().ReviewNote->text().startsWith(QStringLiteral("The answer is: ") + answer +
                                                     QStringLiteral(". Asked again tomorrow.")))
        << Quiz().ReviewNote->text().toStdString();
    ChooseByKeys(Choice(true));
    EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Correct"));
    // The tab and the line end around the grade keep the count to whole fields at the end of a
    // line, so the same word inside a term would not match.
    EXPECT_EQ(CountOf(AnswersRecord(), "\tagain\n"), 1u);
    EXPECT_EQ(CountOf(AnswersRecord(), "\thard\n"), 0u);

    // Starts at 1 because the first of the four terms was answered above. These are the three
    // right answers behind the counts that follow.
    for (int question = 1; question < 4; ++question) {
        NextByKeys();
        ChooseByKeys(Choice(true));

        EXPECT_EQ(Quiz().Label3->text(), QStringLiteral("Correct"));
        EXPECT_TRUE(Quiz().ReviewNote->text().startsWith(QStringLiteral("Asked again in 2 days")))
            << "a first right answer to a new term counts as Hard";
    }
    EXPECT_EQ(CountOf(AnswersRecord(), "\thard\n"), 3u);
    // Three of four first answers were right, hence 75 %. The missed term is neither new nor
    // learned, and it is not due today because it comes back tomorrow.
    EXPECT_EQ(Quiz().ReviewFigures->text(),
              QStringLiteral("Due today: 0   New: 0   Learned: 3   Right in 30 days: 75 %"));

    // Every term asked: the window says when the next is due, and offers the
    // random quiz.
    NextByKeys();
    EXPECT_EQ(Quiz().Label2->text(), QStringLiteral("Nothing is due."));
    EXPECT_EQ(Quiz().ReviewNote->text(),
              QStringLiteral("The next term is due tomorrow. Take the random quiz meanwhile."));
    // No new terms are left to offer, so the random quiz is the one way on and gets the focus.
    EXPECT_FALSE(Quiz().MoreNewTerms->isVisible());
    EXPECT_FALSE(Quiz().RadioButton1->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), Quiz().RandomQuiz);
    QTest::keyClick(Quiz().RandomQuiz, Qt::Key_Space);
    EXPECT_FALSE(Quiz().ReviewNote->isVisible());
    EXPECT_EQ(Quiz().height(), 162);
    EXPECT_TRUE(Quiz().RadioButton1->isEnabled());
    EXPECT_NE(Quiz().Label2->text(), QStringLiteral("Nothing is due."));
    // Taken after the switch to the random quiz. Whether the first choice is right does not
    // matter, since neither outcome may change the record.
    const std::string before = AnswersRecord();
    ChooseByKeys(Quiz().RadioButton1);
    EXPECT_EQ(AnswersRecord(), before) << "the random quiz records nothing";

    // The status line tells when each term is due next.
    ClickRow(*Form1().ListBox1, 0);
    EXPECT_TRUE(Form1().Edit2->Text().startsWith(QStringLiteral("cat = gato   (review: due ")))
        << Form1().Edit2->Text().toStdString();
    EXPECT_EQ(std::string(Form1().WordList().Text()),
              "cat = gato\r\ndog = perro\r\nhouse = casa\r\ntree = arbol\r\n")
        << "data.txt is not written by a review";
}

TEST_F(ReviewWindowTest, TheQuizMenuItemGoesBackToTheRandomQuiz) {
    Start();
    OpenReview();
    const QString prompt = Quiz().Label2->text();
    // Hides the window with the question still unanswered, so that reopening it from the quiz item
    // has a prompt to keep.
    QTest::keyClick(Quiz().Button2, Qt::Key_Space);
    Form1().delete1->trigger();
    EXPECT_FALSE(Quiz().ReviewNote->isVisible());
    EXPECT_EQ(Quiz().height(), 162);
    EXPECT_EQ(Quiz().Label2->text(), prompt) << "the window as it was left";
    ChooseByKeys(Quiz().RadioButton1);
    // The folder's absence also shows that opening a review without answering creates no record.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "records")) << "nothing is graded";
}

TEST_F(ReviewWindowTest, AnEditWhileTheReviewIsOpenKeepsTheTermsSchedule) {
    Start();
    OpenReview();
    for (int question = 0; question < 4; ++question) {
        ChooseByKeys(Choice(true));
        NextByKeys();
    }
    ASSERT_EQ(Quiz().Label2->text(), QStringLiteral("Nothing is due."));
    ClickRow(*Form1().ListBox1, 0);
    // Keeps what follows the term's text, the part that tells the due date, to compare it after
    // the edit.
    const QString due = Form1().Edit2->Text().mid(QStringLiteral("cat = gato").size());
    // Queued before the action is triggered, because the dialog runs its own event loop and these
    // steps have to run inside it. Closing the dialog at the end lets trigger() return.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(Windows().add));
        Windows().add->Edit3->SetText(QStringLiteral("gata"));
        QTest::mouseClick(Windows().add->Button1, Qt::LeftButton);
        Windows().add->close();
    });
    Form1().Edit1->trigger();
    WaitForTheSaves();
    ASSERT_EQ(std::string(Form1().WordList().Get(0)), "cat = gata");
    ClickRow(*Form1().ListBox1, 0);
    // An edit treated as a delete and an add would lose the schedule, and the status line would no
    // longer end in the same due date.
    EXPECT_EQ(Form1().Edit2->Text(), QStringLiteral("cat = gata") + due)
        << "not a new term: " << Form1().Edit2->Text().toStdString();
}

TEST_F(ReviewWindowTest, NewTermsBeyondTheDaysAllowanceWhenTheLearnerAsks) {
    TReviewSettings settings;
    settings.NewPerDay = 1;
    // Written before Start(), so the program meets the settings as a file left by an earlier run.
    settings.Write(folder.Path());
    Start();
    OpenReview();
    ChooseByKeys(Choice(true));
    NextByKeys();
    // Three terms have never been asked, yet nothing is due: the allowance of one new term is used
    // up.
    EXPECT_EQ(Quiz().Label2->text(), QStringLiteral("Nothing is due."));
    EXPECT_TRUE(Quiz().ReviewNote->text().endsWith(
        QStringLiteral("Go on with new terms, or take the random quiz.")));
    ASSERT_EQ(QApplication::focusWidget(), Quiz().MoreNewTerms);
    QTest::keyClick(Quiz().MoreNewTerms, Qt::Key_Space);
    EXPECT_TRUE(Quiz().RadioButton1->isEnabled());
    // Finding the right choice proves that a real question is shown, since AnswerTo() would throw
    // if the prompt were still "Nothing is due."
    EXPECT_TRUE(Choice(true)) << Quiz().Label2->text().toStdString();
}

TEST_F(ReviewWindowTest, ADamagedRecordIsToldOnceAndItsGoodLinesAreUsed) {
    std::filesystem::create_directories(folder.Path() / "records");
    // Below the heading, the first line is whole, the second has no fields, and the last breaks
    // off within the term. That makes the two damaged lines reported, while the whole one gives
    // "cat = gato" the schedule that shows as due.
    folder.Write("records/answers-OTHER123.txt",
                 "quelvana-record answers 1\n1000\tcat = gato\tgood\nnot a record\n2000\tdog = pe");
    Start();
    Form1().Review1->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text,
              QStringLiteral("2 lines of the review's answers were damaged and could not be "
                             "read; the others are used."));
    EXPECT_TRUE(Quiz().ReviewFigures->text().contains(QStringLiteral("Due today: 1")))
        << Quiz().ReviewFigures->text().toStdString();
    // Closing and opening the review again gives it a second chance to report the same damage; the
    // number of boxes must stay at one.
    QTest::keyClick(Quiz().Button2, Qt::Key_Space);
    Form1().Review1->trigger();
    EXPECT_EQ(boxes.size(), 1u) << "told once";
}

TEST_F(ReviewWindowTest, SettingsAreKeptInTheirFileAndScheduleTheReview) {
    Start();
    Form1().Review1->trigger();
    // Built directly and never shown, so its fields can be set and read without an event loop.
    TReviewSettingsDialog dialog(TReviewSettings(), &Quiz());
    EXPECT_DOUBLE_EQ(dialog.Retention->value(), 0.90);
    EXPECT_EQ(dialog.NewPerDay->value(), 20);
    dialog.Retention->setValue(0.99);
    dialog.NewPerDay->setValue(2);
    dialog.NewOrder->setCurrentIndex(1);
    const TReviewSettings chosen = dialog.Settings();
    // The spin box limits what is put into it, so the 0.99 set above comes back as 0.97.
    EXPECT_DOUBLE_EQ(chosen.Retention, 0.97) << "the highest retention there is";
    Quiz().ApplyReviewSettings(chosen);
    EXPECT_EQ(TReviewSettings::Read(folder.Path()), chosen);
    // Four terms are new, but the allowance just applied holds the figure at two, without the
    // window being reopened.
    EXPECT_TRUE(Quiz().ReviewFigures->text().contains(QStringLiteral("New: 2")))
        << Quiz().ReviewFigures->text().toStdString();
    // The file keeps the unsorted order it was written in, so not even the sorted list has been
    // saved over it.
    EXPECT_EQ(folder.Read("data.txt"),
              "dog = perro\r\ncat = gato\r\nhouse = casa\r\ntree = arbol\r\n");
}

} // namespace
