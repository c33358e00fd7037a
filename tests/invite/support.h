#pragma once

// The root view over a scope whose preference file holds a customer-surface
// document, for the beneficiary pages' tests.
#include "app/router/router.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

#include <gtest/gtest.h>

namespace tav::test {

// A document of the given recipients and recipient invitations (JSON arrays).
inline QString surfaceDocument(const char* recipients, const char* invitations)
{
    return QStringLiteral(R"({"state":{"recipients":%1,"recipientInvitations":%2},"version":10})")
        .arg(QString::fromUtf8(recipients), QString::fromUtf8(invitations));
}

struct InboxPage {
    explicit InboxPage(QHash<QString, PreferenceStore::Value> prefs, QSize size = {1280, 900})
        : t(withLocale(std::move(prefs)), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
    }
    static QHash<QString, PreferenceStore::Value> withLocale(QHash<QString, PreferenceStore::Value> prefs)
    {
        prefs.insert(PrefKeys::locale, QStringLiteral("en"));
        return prefs;
    }

    Router& router() { return t.scope->router(); }
    void go(const QString& location)
    {
        router().go(location);
        EXPECT_TRUE(probe.idle());
    }
    QQuickItem* visible(const QString& objectName) const
    {
        return visibleByName(probe.window()->contentItem(), objectName);
    }
    bool shows(const QString& objectName) const { return visible(objectName) != nullptr; }
    QString text(const QString& objectName) const
    {
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        return item ? item->property("text").toString() : QString();
    }
    void setText(const QString& objectName, const QString& text)
    {
        QQuickItem* item = visible(objectName);
        ASSERT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        item->setProperty("text", text);
        EXPECT_TRUE(probe.idle());
    }
    // Scrolls the page until the item is in the window, then clicks it.
    void click(const QString& objectName)
    {
        QQuickItem* item = visible(objectName);
        ASSERT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            QQuickItem* content = up->property("contentItem").value<QQuickItem*>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp<qreal>(top - up->height() / 3, 0, most));
            EXPECT_TRUE(probe.idle());
            break;
        }
        probe.click(item);
        EXPECT_TRUE(probe.idle());
    }
    bool enabled(const QString& objectName) const
    {
        QQuickItem* item = visible(objectName);
        EXPECT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        return item && item->isEnabled();
    }
    // A stored text as a new run would read it, once the writes started so far landed.
    std::optional<QString> stored(const QString& key)
    {
        EXPECT_TRUE(probe.idle());
        return t.reopen()->getString(key); // after the writes queued so far
    }

    TestScope t;
    QuickProbe probe;
};

} // namespace tav::test
