#include "WindowAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Qt asks for each class of the object's hierarchy, most derived first; a
// window class with a meta-object of its own never reaches "QWidget" here.
QAccessibleInterface* PlainWindowInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void ReportPlainWindowsAsWindows() {
    QAccessible::installFactory(PlainWindowInterface);
}
