#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The "Reference" window shows the grammar and pronunciation reference,
// reference.txt, read-only.
class Tref final : public QDialog {
  public:
    Tref();

    void FormCreate();
    void ShowModal();

    // The reference text.
    QPlainTextEdit* Memo1;
    // "Close".
    QPushButton* Button1;

  protected:
    void showEvent(QShowEvent* event) override;
};
