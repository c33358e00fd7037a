#include "design/masked_text_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace tav {

namespace {

// The echo modes of a text input that mask its text.
bool masks(const QObject* object)
{
    if (!object->inherits("QQuickTextInput"))
        return false;
    const int mode = object->property("echoMode").toInt();
    return mode == 2 || mode == 3; // Password, PasswordEchoOnEdit
}

class MaskedTextAccessible final : public QAccessibleObject {
public:
    explicit MaskedTextAccessible(QQuickItem* item) : QAccessibleObject(item) {}

    QWindow* window() const override { return item() ? item()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (!item())
            return nullptr;
        for (QQuickItem* up = item()->parentItem(); up; up = up->parentItem())
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(up))
                return found;
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!item())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return attached("name");
        case QAccessible::Description:
            return attached("description");
        case QAccessible::Value:
            return item()->property("displayText").toString();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!item())
            return state;
        state.focusable = item()->activeFocusOnTab() || item()->isEnabled();
        state.focused = item()->hasActiveFocus();
        state.editable = !item()->property("readOnly").toBool();
        state.passwordEdit = true;
        state.invisible = !item()->isVisible();
        state.disabled = !item()->isEnabled();
        return state;
    }
    QRect rect() const override
    {
        if (!item() || !item()->window())
            return {};
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(item()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

private:
    QQuickItem* item() const { return qobject_cast<QQuickItem*>(object()); }
    // A text of the item's Accessible attached object (one of its children).
    QString attached(const char* name) const
    {
        for (QObject* child : item()->children())
            if (child->inherits("QQuickAccessibleAttached"))
                return child->property(name).toString();
        return {};
    }
};

QAccessibleInterface* maskedTextFactory(const QString&, QObject* object)
{
    if (!object || !masks(object))
        return nullptr;
    return new MaskedTextAccessible(static_cast<QQuickItem*>(object));
}

} // namespace

void followEchoMode(QObject* textInput)
{
    // Asked before the toolkit's own factory: the last installed is asked
    // first. Installing is a registration in a short list, cheap to repeat.
    QAccessible::removeFactory(maskedTextFactory);
    QAccessible::installFactory(maskedTextFactory);
    // The description given before, the toolkit's (asked for while the input
    // was being made, or before the installation) or ours, is dropped: the
    // next one is made for the new mode.
    if (!textInput)
        return;
    if (QAccessibleInterface* described = QAccessible::queryAccessibleInterface(textInput))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
}

} // namespace tav
