#include "DesktopIdentity.h"
#include "WindowSet.h"
#include "records/DeviceName.h"
#include "records/StateFolder.h"
#include "ui/WindowAccessibility.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Without a session bus the D-Bus library would start dbus-launch to make one
// for this program alone, which no screen reader or desktop would ever see, and
// wait for it: it is told that there is none. A bus the user's session runs is
// named in the environment, or waits in the runtime folder.
void NoSessionBusToStart() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus"))
        return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace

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
    // Every thread that allocates would get a heap of its own, with 64 MB of
    // address space set aside however little it uses: the workers of a load
    // or a search would hold half a gigabyte that an address space limit
    // counts, and a list that fits there would be refused, or leave the window
    // system nothing to allocate. The threads share two heaps instead; their
    // large blocks have pages of their own anyway.
    mallopt(M_ARENA_MAX, 2);
#endif
    // What this computer keeps for itself lies apart from the word list's
    // folder, which a sync tool carries to other computers.
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile(
        {ThisDeviceName(ProgramStateFolder()), StateFolderFor(".")});
    NoSessionBusToStart();
    QApplication application(argc, argv);
    ReportPlainWindowsAsWindows();
    TWindowSet windows(wordList);
    IdentifyToDesktop(*windows.Windows().Form1);
    windows.ShowMainWindow();
    return QApplication::exec();
}
