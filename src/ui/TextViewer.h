#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>

class QPlainTextEdit;
class QPushButton;

// A window that shows a text file in a scrolling text area, with a button that
// closes it: the help and the reference windows, each laid out as its own
// layout gives it.
class TTextViewer : public QDialog {
  public:
    struct TLayout {
        const char* ObjectName;
        QString Title;
        QSize ClientSize;
        QRect Text;
        QString Button;
        QRect ButtonPlace;
        std::string FileName;
    };

    explicit TTextViewer(const TLayout& layout);

    // Loads the file into the text area; an error that escapes is reported as
    // every creation step's is, and the area stays empty.
    void FormCreate();
    void ShowModal();

    // The text.
    QPlainTextEdit* Memo1;
    // The button that closes the window.
    QPushButton* Button1;

  private:
    std::string fileName_;
};
