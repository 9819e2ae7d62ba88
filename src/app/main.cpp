#include "WindowSet.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TWindowSet windows;
    windows.ShowMainWindow();
    return QApplication::exec();
}
