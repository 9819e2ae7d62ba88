/*
 * Runs the program's windows for a test in a temporary current folder. The constructor enters that
 * folder and takes over the message boxes; a test then calls WriteFiles and Start, and drives the
 * windows through the helpers, which send real clicks and key events. Each box asked for is kept
 * in boxes and answered from the front of answers.
 */
#include "FormsTest.h"

#include "Eventually.h"

#include "files/TextFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

FormsTest::FormsTest() : previousFolder_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.Path());
    TMessageBoxes::SetResponder([this](const TMessageBoxRequest& request) {
        boxes.push_back(request);
        // With no answer queued a box gets Ok, so a test queues answers only up to the last one
        // that matters.
        if (answers.empty())
            return TAnswer::Ok;
        const TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

FormsTest::~FormsTest() {
    // The windows go while the responder and the folder are still in place; the old current folder
    // is back before the temporary one is destroyed as a member.
    windows.reset();
    TMessageBoxes::SetResponder(nullptr);
    std::filesystem::current_path(previousFolder_);
}

void FormsTest::WriteFiles(const std::string& dataText) {
    folder.Write("data.txt", dataText);
    for (const char* name : {"help.txt", "reference.txt"})
        folder.Write(name, ReadWholeFile(std::string(QUELVANA_DATA_DIR) + "/" + name));
}

void FormsTest::WaitForTheSaves() const {
    EXPECT_EVENTUALLY_EQ(Form1().Store().Saving(), false);
}

void FormsTest::Start(TForm1::TWordListSource wordListSource) {
    // Assigning alone would build the new windows before destroying the old, and both sets would
    // exist for a while.
    windows.reset();
    windows = std::make_unique<TWindowSet>(std::move(wordListSource));
    windows->ShowMainWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form1()));
}

std::string FormsTest::NumberedLines(int count) {
    std::string lines;
    for (int line = 0; line < count; ++line)
        lines += "word" + std::to_string(1000 + line) + " = palabra\r\n";
    return lines;
}

std::vector<QString> FormsTest::ListBoxLines(const QAbstractItemView& listBox) const {
    std::vector<QString> lines;
    const QAbstractItemModel& model = *listBox.model();
    for (int row = 0; row < model.rowCount(); ++row)
        lines.push_back(model.index(row, 0).data().toString());
    return lines;
}

void FormsTest::ClickRow(QAbstractItemView& listBox, int row) const {
    const QRect place = listBox.visualRect(listBox.model()->index(row, 0));
    QTest::mouseClick(listBox.viewport(), Qt::LeftButton, {}, place.center());
}

void FormsTest::Type(QWidget& widget, const QString& text) {
    for (const QChar character : text) {
        // The key code is 0 and the text alone says what was typed, so "á" needs no key of its
        // own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&widget, &release);
    }
}
