#include "TextViewer.h"

#include "HandlerBoundary.h"
#include "ui/text/TextFileView.h"
#include "ui/widgets/FormStyle.h"

#include <QPlainTextEdit>
#include <QPushButton>

TTextViewer::TTextViewer(const TLayout& layout) : fileName_(layout.FileName) {
    setObjectName(QString::fromLatin1(layout.ObjectName));
    setWindowTitle(layout.Title);
    setFont(FormFont(11, false));
    resize(layout.ClientSize);
    Memo1 = AddControl<QPlainTextEdit>(this, "Memo1", layout.Text, FormFont(13, true));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setAccessibleName(layout.Title);
    Button1 = AddButton(this, "Button1", layout.Button, layout.ButtonPlace, FormFont(13, true));
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { close(); }); });
}

void TTextViewer::FormCreate() {
    LoadTextFile(*Memo1, fileName_);
}

void TTextViewer::ShowModal() {
    CentreOnScreen(*this);
    exec();
}
