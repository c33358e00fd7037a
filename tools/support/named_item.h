#pragma once

// Finding a page's item by its objectName, for the tools that drive the
// application's pages without the test probe.

#include <QQuickItem>
#include <QString>

namespace tav {

// The first item named `name` at or under `item`, depth first; with
// `visibleOnly`, neither hidden items nor those under them.
inline QQuickItem* findNamedItem(QQuickItem* item, const QString& name, bool visibleOnly = false)
{
    if (!item || (visibleOnly && !item->isVisible()))
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findNamedItem(child, name, visibleOnly))
            return found;
    return nullptr;
}

} // namespace tav
