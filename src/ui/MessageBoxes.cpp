#include "MessageBoxes.h"

#include "TextEdge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The executable's file name up to its first ".", every letter after the first
// in small letters.
QString ErrorBoxTitle() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    return stem.left(1) + stem.mid(1).toLower();
}

QString ErrorBoxText(std::string_view message) {
    QString text = DecodeWindows1252(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        text += u'.';
    return text;
}

} // namespace

TAnswer TMessageBoxes::Show(const QString& text, const QString& title, TButtons buttons,
                            TIcon icon) {
    if (Responder())
        return Responder()({text, title, buttons, icon});

    QMessageBox box(icon == TIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    buttons == TButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                  : QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Ok ? TAnswer::Ok : TAnswer::Cancel;
}

void TMessageBoxes::ShowError(std::string_view message) {
    Show(ErrorBoxText(message), ErrorBoxTitle(), TButtons::Ok, TIcon::Stop);
}

void TMessageBoxes::SetResponder(TResponder responder) {
    Responder() = std::move(responder);
}

TMessageBoxes::TResponder& TMessageBoxes::Responder() {
    static TResponder responder;
    return responder;
}
