/*
 * Builds an application scope from preference values, shows it in a probe window and opens one
 * page in it, ready for key presses. Lookups see visible items only, and keys go to the window, so
 * they land on whatever has the focus. Navigation and key presses wait for the window to be idle
 * before they return, so a test can check the result at once.
 */
#pragma once

#include "app/router/router.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tav::test {

// A page of the root view over a scope of the given preference values, in a
// language and a theme, animations off; its items reached by object name and
// pressed from the keyboard.
struct KeyboardPage {
    KeyboardPage(QHash<QString, PreferenceStore::Value> values, const QString& locale, bool dark, QSize size,
                 const QString& path)
        : t(withLook(std::move(values), locale, dark), [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // The locale goes into the path as well as the preferences: "en" and "/login" open
        // "/en/login".
        go(QLatin1Char('/') + locale + path);
    }
    static QHash<QString, PreferenceStore::Value> withLook(QHash<QString, PreferenceStore::Value> values,
                                                          const QString& locale, bool dark)
    {
        // Inserting replaces, so the locale and theme arguments win over the same keys in the
        // caller's values.
        values.insert(PrefKeys::locale, locale);
        values.insert(PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light"));
        return values;
    }
    void go(const QString& path)
    {
        t.scope->router().go(path);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // Looking inside a visible parent tells apart items that share a name.
    QQuickItem* in(const QString& parent, const QString& name) const
    {
        QQuickItem* p = visible(parent);
        return p ? visibleByName(p, name) : nullptr;
    }
    // "<absent>" keeps a missing item distinct from one whose text is empty.
    QString text(const QString& parent, const QString& name) const
    {
        QQuickItem* item = in(parent, name);
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(probe.window(), key);
        EXPECT_TRUE(probe.idle());
    }
    // Focus from the keyboard, then Return.
    void press(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        probe.reveal(item);
        // The tab reason makes this count as keyboard focus, as if the user had tabbed here.
        item->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(probe.idle());
        key(Qt::Key_Return);
    }
    void press(const QString& name) { press(visible(name)); }

    // Declared before the probe, which is built from its scope and must be destroyed first.
    TestScope t;
    QuickProbe probe;
};

} // namespace tav::test
