#include "FormsTest.h"

#include "forms/Unit2.h"
#include "ui/widgets/LineField.h"
#include "ui/widgets/ListBox.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const std::string kWords = "cat = gato\r\ndog = perro\r\nhouse = casa\r\n";

// Notes whether the word list was painted while data.txt still held its old
// text: a large file takes a while to write, and the learner is to see the
// change at once, not after the save.
class TPaintWatch final : public QObject {
  public:
    explicit TPaintWatch(const TTemporaryFolder& folder) : folder_(folder) {}

    bool paintedBeforeTheSave = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && folder_.Read("data.txt") == kWords)
            paintedBeforeTheSave = true;
        return false;
    }

  private:
    const TTemporaryFolder& folder_;
};

class PaintBeforeSaveTest;

struct TChangeCase {
    const char* name;
    friend void PrintTo(const TChangeCase& row, std::ostream* out) { *out << row.name; }
    // Makes the change in the main window; the watch is to be armed just before.
    std::function<void(PaintBeforeSaveTest& test, const std::function<void()>& arm)> change;
};

class PaintBeforeSaveTest : public FormsTest, public testing::WithParamInterface<TChangeCase> {
  public:
    using FormsTest::ClickRow;
    using FormsTest::Form1;
    using FormsTest::Windows;
};

// Saves the term in the dialog opened by the action, with the watch armed for
// the click on "Add definition".
void SaveInDialog(QAction& action, Tadd& dialog, const QString& spanish,
                  const std::function<void()>& arm) {
    QTimer::singleShot(0, [&dialog, spanish, arm] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.Edit1->SetText(QStringLiteral("bird"));
        dialog.Edit3->SetText(spanish);
        QApplication::processEvents();
        arm();
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        dialog.close();
    });
    action.trigger();
}

TEST_P(PaintBeforeSaveTest, TheChangedWordListIsPaintedBeforeTheFileIsWritten) {
    WriteFiles(kWords);
    Start();
    TPaintWatch watch(folder);
    const auto arm = [&] { Form1().ListBox1->viewport()->installEventFilter(&watch); };
    GetParam().change(*this, arm);
    EXPECT_NE(folder.Read("data.txt"), kWords) << "the change was saved";
    EXPECT_TRUE(watch.paintedBeforeTheSave);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PaintBeforeSaveTest,
    testing::Values(TChangeCase{"Add",
                                [](PaintBeforeSaveTest& test, const std::function<void()>& arm) {
                                    SaveInDialog(*test.Form1().Add2, *test.Windows().add,
                                                 QStringLiteral("p\xE1jaro"), arm);
                                }},
                    TChangeCase{"Edit",
                                [](PaintBeforeSaveTest& test, const std::function<void()>& arm) {
                                    test.ClickRow(*test.Form1().ListBox1, 1);
                                    SaveInDialog(*test.Form1().Edit1, *test.Windows().add,
                                                 QStringLiteral("perro"), arm);
                                }},
                    TChangeCase{"Delete",
                                [](PaintBeforeSaveTest& test, const std::function<void()>& arm) {
                                    test.ClickRow(*test.Form1().ListBox1, 1);
                                    QApplication::processEvents();
                                    arm();
                                    test.Form1().Delete2->trigger();
                                }}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.name); });

} // namespace
