#include "MessageBoxes.h"

#include "ui/text/Windows1252.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>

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

// A detail, such as an entry line, can be far wider than the screen, with or
// without blanks, and the box would then cut it off at the screen's edge. It is
// shown on one line of at most sixty characters' width, ending in "…" where it
// is cut.
QString ShownDetail(const QString& detail, const QWidget& box) {
    const QFontMetrics metrics(box.font());
    return metrics.elidedText(detail, Qt::ElideRight, 60 * metrics.averageCharWidth());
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
    if (!request.Detail.isEmpty())
        box.setText(request.Text + QStringLiteral("\n\n") + ShownDetail(request.Detail, box));
    box.setTextFormat(Qt::PlainText);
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
