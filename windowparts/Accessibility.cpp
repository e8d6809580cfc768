#include "windowparts/Accessibility.h"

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

struct KnownRole {
    const QMetaObject* windowClass;
    QAccessible::Role role;
};

std::vector<KnownRole>& WindowRoles()
{
    static std::vector<KnownRole> roles;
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
    for (const KnownRole& window : WindowRoles()) {
        if (className == QLatin1String(window.windowClass->className()))
            return new QAccessibleWidget(widget, window.role);
    }
    return nullptr;
}

} // namespace

FieldLabel::FieldLabel(QWidget* parent) : QLabel(parent) {}

void SetCaption(QLabel& caption, QWidget& control)
{
    caption.setBuddy(&control);
    const QString text = caption.text().trimmed();
    if (qobject_cast<QLabel*>(&control))
        control.setAccessibleDescription(text);
    else
        control.setAccessibleName(text);
}

void InstallAccessibility(std::initializer_list<WindowRole> windowRoles)
{
    std::vector<KnownRole>& roles = WindowRoles();
    for (const WindowRole& window : windowRoles) {
        const auto known = std::find_if(roles.begin(), roles.end(), [&window](const KnownRole& role) {
            return role.windowClass == &window.windowClass;
        });
        if (known == roles.end())
            roles.push_back({&window.windowClass, window.role});
        else
            known->role = window.role;
    }
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    (void)installed;
}

} // namespace rotaglen
