#pragma once

// Every text a screen reader can be told by the accessibility tree from one
// node down: each node's name, value, description and help, and the whole
// text of each node that offers its text.
#include <QAccessible>
#include <QStringList>

#include <functional>

namespace tav::test {

inline QStringList accessibleTexts(QAccessibleInterface* root)
{
    QStringList seen;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || depth > 60)
            return;
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
            seen.append(node->text(kind));
        if (QAccessibleTextInterface* text = node->textInterface())
            seen.append(text->text(0, text->characterCount()));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return seen;
}

} // namespace tav::test
