#include "DesktopIdentity.h"
#include "WindowSet.h"
#include "ui/WindowAccessibility.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile();
    QApplication application(argc, argv);
    IdentifyToDesktop();
    ReportPlainWindowsAsWindows();
    TWindowSet windows(wordList);
    windows.ShowMainWindow();
    return QApplication::exec();
}
