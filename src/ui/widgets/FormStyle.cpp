#include "FormStyle.h"

#include "LineField.h"
#include "PushButton.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <limits>

QFont FormFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry, const QFont& font) {
    auto* button = AddControl<TPushButton>(parent, name, geometry, font);
    button->setText(caption);
    return button;
}

TLineField* AddLineEdit(QWidget* parent, const char* name, const QRect& geometry,
                        const QFont& font) {
    auto* field = AddControl<TLineField>(parent, name, geometry, font);
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    const QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget*>(previous), widget);
        previous = widget;
    }
}

namespace {

QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The margins the window manager's frame adds around a window: the window's own
// once it has been framed, or else those of another window it has framed.
QMargins ExpectedFrameMargins(const QWidget& window) {
    if (const QMargins own = FrameMargins(window); !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (const QMargins margins = FrameMargins(*other); other->isVisible() && !margins.isNull())
            return margins;
    return {};
}

// Moving a window places its frame, so the frame is what is centred.
void MoveFrameToCentre(QWidget& window, const QMargins& margins) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window.size().grownBy(margins));
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// Centres a window again when it moves for the first time with its frame known:
// the first window shown has no frame to go by until the window manager has put
// one around it.
class TCentreOnceFramed final : public QObject {
  public:
    static constexpr const char* kName = "centreOnceFramed";

    explicit TCentreOnceFramed(QWidget& window) : QObject(&window) {
        setObjectName(QString::fromLatin1(kName));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::Move && !FrameMargins(window).isNull()) {
            window.removeEventFilter(this);
            deleteLater();
            MoveFrameToCentre(window, FrameMargins(window));
        }
        return false;
    }
};

} // namespace

void CentreOnScreen(QWidget& window) {
    const QMargins margins = ExpectedFrameMargins(window);
    MoveFrameToCentre(window, margins);
    if (margins.isNull() &&
        !window.findChild<QObject*>(QString::fromLatin1(TCentreOnceFramed::kName),
                                    Qt::FindDirectChildrenOnly))
        new TCentreOnceFramed(window);
}
