#include "DesktopIdentity.h"
#include "WindowSet.h"
#include "ui/WindowAccessibility.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[]) {
    // Past a file size limit a write is to fail, so that the save reports it
    // and leaves data.txt whole, rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile();
    QApplication application(argc, argv);
    IdentifyToDesktop();
    ReportPlainWindowsAsWindows();
    TWindowSet windows(wordList);
    windows.ShowMainWindow();
    return QApplication::exec();
}
