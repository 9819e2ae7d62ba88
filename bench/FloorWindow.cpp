// The floor of the screen response benchmark: the least a Qt program does to
// answer a key, a label that counts the keys pressed.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

class TCountingLabel final : public QLabel {
  protected:
    void keyPressEvent(QKeyEvent*) override { setNum(++keys_); }

  private:
    int keys_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TCountingLabel label;
    label.setWindowTitle(QStringLiteral("Floor"));
    label.setNum(0);
    label.resize(200, 60);
    label.show();
    return QApplication::exec();
}
