#include "WindowSet.h"
#include "ui/WindowAccessibility.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile();
    QApplication application(argc, argv);
    // Desktops match the windows to the menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quelvana.Quelvana"));
    ReportPlainWindowsAsWindows();
    TWindowSet windows(wordList);
    windows.ShowMainWindow();
    return QApplication::exec();
}
