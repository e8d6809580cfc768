#include "app/Accessibility.h"

#include <QAccessibleWidget>
#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace rotaglen {

namespace {

class FieldLabelAccessible final : public QAccessibleWidget {
public:
    explicit FieldLabelAccessible(FieldLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(which);
    }
};

struct WindowRole {
    const QMetaObject* windowClass;
    QAccessible::Role role;
};

std::vector<WindowRole>& WindowRoles()
{
    static std::vector<WindowRole> roles;
    return roles;
}

// Asked for each class of an object, its own first, before Qt's interfaces for the classes it
// derives from.
QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(FieldLabel::staticMetaObject.className()))
        return new FieldLabelAccessible(static_cast<FieldLabel*>(widget));
    for (const WindowRole& window : WindowRoles()) {
        if (className == QLatin1String(window.windowClass->className()))
            return new QAccessibleWidget(widget, window.role);
    }
    return nullptr;
}

void InstallInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    (void)installed;
}

} // namespace

FieldLabel::FieldLabel(QWidget* parent) : QLabel(parent) { InstallInterfaces(); }

void SetCaption(QLabel& caption, QWidget& control)
{
    caption.setBuddy(&control);
    const QString text = caption.text().trimmed();
    if (qobject_cast<QLabel*>(&control))
        control.setAccessibleDescription(text);
    else
        control.setAccessibleName(text);
}

void SetAccessibleRole(const QMetaObject& windowClass, QAccessible::Role role)
{
    InstallInterfaces();
    std::vector<WindowRole>& roles = WindowRoles();
    const auto known = std::find_if(roles.begin(), roles.end(), [&windowClass](const WindowRole& window) {
        return window.windowClass == &windowClass;
    });
    if (known == roles.end())
        roles.push_back({&windowClass, role});
    else
        known->role = role;
}

} // namespace rotaglen
