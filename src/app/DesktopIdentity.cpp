#include "DesktopIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace {

const QString kId = QStringLiteral("example.quelvana.Quelvana");

// Puts the icon on the windows after the main window's first paint.
class TIconAfterFirstPaint final : public QObject {
  public:
    explicit TIconAfterFirstPaint(QWidget& mainWindow) : QObject(&mainWindow) {
        mainWindow.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen.
            QTimer::singleShot(0, this, [this] {
                // Found where the icon is installed in the icon theme; elsewhere, as
                // in a build folder, the windows keep the window manager's own.
                QApplication::setWindowIcon(QIcon::fromTheme(kId));
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void IdentifyToDesktop(QWidget& mainWindow) {
    QGuiApplication::setDesktopFileName(kId);
    new TIconAfterFirstPaint(mainWindow);
}
