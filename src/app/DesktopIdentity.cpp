#include "DesktopIdentity.h"

#include "ui/FirstPaint.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

namespace {

const QString kId = QStringLiteral("example.quelvana.Quelvana");

} // namespace

void IdentifyToDesktop(QWidget& mainWindow) {
    QGuiApplication::setDesktopFileName(kId);
    AfterFirstPaint(mainWindow, [] {
        // Found where the icon is installed in the icon theme; elsewhere, as in
        // a build folder, the windows keep the window manager's own.
        QApplication::setWindowIcon(QIcon::fromTheme(kId));
    });
}
