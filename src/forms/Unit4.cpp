#include "Unit4.h"

#include "Unit1.h"
#include "Windows.h"
#include "ui/ClickableLabel.h"
#include "ui/FormStyle.h"
#include "ui/HandlerBoundary.h"
#include "ui/TextFileView.h"

#include <QPlainTextEdit>
#include <QPushButton>

TForm4::TForm4(TWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Help"));
    setFont(FormFont(11, false));
    resize(491, 304);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 16, 473, 241);
    Memo1->setFont(FormFont(13, true));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = new QPushButton(QStringLiteral("Exit"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(184, 264, 105, 25);
    Button1->setFont(FormFont(13, true));
    Label1 = new TClickableLabel(QString(18, u' '), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(435, 280, 54, 13);
    Label1->setFont(FormFont(11, false));
    SetTabOrder({Button1, Memo1});

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { close(); }); });
    connect(Label1, &TClickableLabel::clicked, this, [this] { Label1Click(); });
}

void TForm4::FormCreate() { LoadTextFile(*Memo1, "help.txt"); }

void TForm4::ShowModal() {
    CentreOnScreen(*this);
    exec();
}

void TForm4::Label1Click() {
    RunHandler([this] {
        windows_.Form1->WordList().Save("exported.txt");
        Button1->setText(QStringLiteral("done"));
    });
}
