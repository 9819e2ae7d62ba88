#include "WindowSet.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    TForm1::TWordListSource wordList = TWindowSet::StartReadingDataFile();
    QApplication application(argc, argv);
    TWindowSet windows(wordList);
    windows.ShowMainWindow();
    return QApplication::exec();
}
