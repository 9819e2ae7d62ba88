#include "DesktopIdentity.h"
#include "WindowSet.h"
#include "records/DeviceName.h"
#include "records/StateFolder.h"
#include "ui/WindowAccessibility.h"

#include <QApplication>

#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
    // Past a file size limit a write is to fail, so that the save reports it
    // and leaves data.txt whole, rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
    // Every large block (a word list, the hits of a search) gets pages of its
    // own, which go back to the system as soon as it is freed. Left to itself,
    // the C library raises this threshold past the size of the first large block
    // freed and keeps the next ones in its heap, so that memory never drops
    // after a search is cleared or a list replaced.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    // What this computer keeps for itself lies apart from the word list's
    // folder, which a sync tool carries to other computers.
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile(
        {ThisDeviceName(ProgramStateFolder()), StateFolderFor(".")});
    QApplication application(argc, argv);
    IdentifyToDesktop();
    ReportPlainWindowsAsWindows();
    TWindowSet windows(wordList);
    windows.ShowMainWindow();
    return QApplication::exec();
}
