#include "DesktopIdentity.h"

#include <QApplication>
#include <QIcon>

void IdentifyToDesktop() {
    const QString id = QStringLiteral("example.quelvana.Quelvana");
    QGuiApplication::setDesktopFileName(id);
    // Found where the icon is installed in the icon theme; elsewhere, as in a
    // build folder, the windows keep the window manager's own.
    QApplication::setWindowIcon(QIcon::fromTheme(id));
}
