#include "WindowAccessibility.h"

#include "ClickableLabel.h"
#include "ClickableLabelAccessible.h"
#include "LineField.h"
#include "LineFieldAccessible.h"
#include "ListBox.h"
#include "ListBoxAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const kRoleProperty = "quelvanaAccessibleRole";

// A plain widget: a window, or a widget that has been given a role. Qt makes
// the interface as the widget is made, before it can have been given one, so
// the role is looked up each time.
class TPlainWidgetAccessible final : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::Role role() const override {
        if (widget()->isWindow())
            return QAccessible::Window;
        if (const QVariant role = widget()->property(kRoleProperty); role.isValid())
            return static_cast<QAccessible::Role>(role.toInt());
        return QAccessibleWidget::role();
    }
};

// Qt asks for each class of the object's hierarchy, most derived first; a
// window class with a meta-object of its own never reaches "QWidget" here.
QAccessibleInterface* ProgramInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TClickableLabel"))
        return new TClickableLabelAccessible(static_cast<TClickableLabel*>(widget));
    if (className == QLatin1String("TListBox"))
        return new TListBoxAccessible(static_cast<TListBox*>(widget));
    // The field has no meta-object of its own: it is asked for as a line edit.
    if (className == QLatin1String("QLineEdit")) {
        if (auto* field = dynamic_cast<TLineField*>(widget))
            return new TLineFieldAccessible(field);
        return nullptr;
    }
    if (className == QLatin1String("QWidget"))
        return new TPlainWidgetAccessible(widget);
    return nullptr;
}

} // namespace

void ReportPlainWindowsAsWindows() {
    QAccessible::installFactory(ProgramInterface);
}

void ReportAs(QWidget& widget, QAccessible::Role role) {
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}
