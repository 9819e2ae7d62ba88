#include "MessageBoxes.h"

#include "TextEdge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QTextDocument>

namespace {

// The executable's file name up to its first ".", every letter after the first
// in small letters.
QString ErrorBoxTitle() {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    return stem.left(1) + stem.mid(1).toLower();
}

// A message box is as wide as its text, which can be narrower than its title: the
// window manager then cuts the title short. The title is drawn in the window
// manager's own font, beside the frame's icon and buttons; the box leaves room
// for it as the system's title font in bold would take, and eight times that
// font's height for the icon and buttons.
void MakeRoomForTitle(QMessageBox& box) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int width = title.horizontalAdvance(box.windowTitle()) + 8 * title.height();
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (!layout)
        return;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    layout->rowCount(), 0, 1, layout->columnCount());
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
    return Show({.Text = text, .Title = title, .Buttons = buttons, .Icon = icon});
}

TAnswer TMessageBoxes::Show(const TMessageBoxRequest& request) {
    if (Responder())
        return Responder()(request);

    QMessageBox box(request.Icon == TIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                    request.Title, request.Text,
                    request.Buttons == TButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                          : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // The detail's label reads markup whatever the box's format: it gets the
    // detail as a paragraph of markup that shows its text as it is.
    if (!request.Detail.isEmpty())
        box.setInformativeText(Qt::convertFromPlainText(request.Detail));
    box.setWindowModality(Qt::ApplicationModal);
    MakeRoomForTitle(box);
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
