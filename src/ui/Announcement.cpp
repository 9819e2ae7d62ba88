#include "Announcement.h"

#include "WindowAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

std::function<void(const QString&)>& Listener() {
    static std::function<void(const QString&)> listener;
    return listener;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt sends the text to the reader as an announcement of the window's.
void Show(QWidget& window, const QString& text) {
    QAccessibleAnnouncementEvent announcement(&window, text);
    QAccessible::updateAccessibility(&announcement);
}
#else
const QString kAnnouncerName = QStringLiteral("announcement");

// A notification that appears is spoken: the window holds an empty one that
// nobody sees, which appears again with each text.
void Show(QWidget& window, const QString& text) {
    auto* announcer = window.findChild<QWidget*>(kAnnouncerName, Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new QWidget(&window);
        announcer->setObjectName(kAnnouncerName);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 1, 1);
        ReportAs(*announcer, QAccessible::Notification);
    }
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
    // Hidden again at once, or it would appear with its text each time the
    // window is shown.
    QTimer::singleShot(0, announcer, &QWidget::hide);
}
#endif

void Say(QWidget& window, const QString& text) {
    if (Listener())
        Listener()(text);
    Show(window, text);
}

bool FocusIsIn(const QWidget& window) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused->window() == &window && window.isActiveWindow();
}

// Once the handler has returned: what it did to the focus (a choice reached
// with an arrow key, a line break typed) reaches the reader first, and the
// text, said last, is not cut off by it.
void ShowSoon(QWidget& window, const QString& text) {
    QTimer::singleShot(0, &window, [window = &window, text] { Say(*window, text); });
}

} // namespace

void Announce(QWidget& window, const QString& text) {
    if (FocusIsIn(window)) {
        ShowSoon(window, text);
        return;
    }
    auto* waiting = new QObject(&window);
    QObject::connect(qApp, &QApplication::focusChanged, waiting, [waiting, text] {
        auto* window = static_cast<QWidget*>(waiting->parent());
        if (!FocusIsIn(*window))
            return;
        ShowSoon(*window, text);
        delete waiting;
    });
}

void ListenToAnnouncements(std::function<void(const QString&)> listener) {
    Listener() = std::move(listener);
}
