#pragma once

#include "../TemporaryFolder.h"
#include "app/WindowSet.h"
#include "forms/Unit1.h"
#include "ui/MessageBoxes.h"

#include <QString>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QWidget;

// Starts the program's windows in a folder of their own, answering every message
// box as a test tells it and keeping what each box said.
class FormsTest : public testing::Test {
  protected:
    FormsTest();
    ~FormsTest() override;

    // The shipped help and reference texts, and a word list of the given lines.
    void WriteFiles(const std::string& dataText);
    // "word1000 = palabra", "word1001 = palabra" and on, in order, each with CR LF.
    static std::string NumberedLines(int count);
    void Start(TForm1::TWordListSource wordListSource = TWindowSet::ReadDataFile);

    TForm1& Form1() const { return *windows->Windows().Form1; }
    const TWindows& Windows() const { return windows->Windows(); }
    std::vector<QString> ListBoxLines(const QAbstractItemView& listBox) const;
    void ClickRow(QAbstractItemView& listBox, int row) const;
    void AnswerNextBox(TAnswer answer) { answers.push_back(answer); }
    // Lets the events run until the saves of data.txt have ended and the
    // handlers that made the changes have finished.
    void WaitForTheSaves() const;
    // Types the text as key presses that carry their characters, one by one.
    static void Type(QWidget& widget, const QString& text);

    TTemporaryFolder folder;
    std::vector<TMessageBoxRequest> boxes;
    std::deque<TAnswer> answers;
    std::unique_ptr<TWindowSet> windows;

  private:
    std::filesystem::path previousFolder_;
};
