/*
 * Builds a customer-surface document from test options, starts the app scope and a window over it,
 * and lets a test drive the business delivery tab as a user would. The options become initial
 * preference values for the scope, and the window probe then works on that scope. A test calls
 * open() before it looks for items, acts by object name through the click, press and retype
 * helpers, and compares what is shown with the state held by the surface controller. Time is moved
 * by hand through advance().
 */
#pragma once

// The business delivery tab on the Security & Delivery page, in the root view
// over the customer-surface store and the manual clock, with an owner signed
// in: business recipients, settings and a matrix to start from, the tab
// opened, its items reached by object name.
#include "app/router/router.h"
#include "features/pellory/data/pellory_pro_settings.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tav::test {

// The name is decoded as UTF-8 and may hold any script; id, scope and date are decoded as Latin-1
// and need plain text.
inline DemoRecipient recipient(const char* id, const char* name, const char* scope, const char* createdAt,
                               QStringList sections = {}, std::optional<QString> role = std::nullopt)
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.name = QString::fromUtf8(name);
    r.scope = QString::fromLatin1(scope);
    r.createdAt = QString::fromLatin1(createdAt);
    r.deliverySections = std::move(sections);
    r.role = std::move(role);
    return r;
}

// Two business recipients (the older first in the store) and a personal one
// between them.
inline QList<DemoRecipient> twoBusinessRecipients()
{
    return {recipient("b-old", "Omar Haddad", "business", "2024-01-03T10:00:00.000Z", {"Business", "Legal"},
                      QStringLiteral("Co-founder")),
            recipient("p-home", "Sam Home", "personal", "2024-02-01T10:00:00.000Z"),
            recipient("b-new", "Lina Park", "business", "2024-03-01T10:00:00.000Z", {"Financial"},
                      QStringLiteral("Accountant"))};
}

inline QHash<QString, PreferenceStore::Value> fixture(const QString& locale, bool dark,
                                                      const QList<DemoRecipient>& recipients,
                                                      const PelloryProSettings& settings, const OrderedJson& matrix)
{
    DemoSurfaceState s;
    for (const DemoRecipient& r : recipients)
        s.recipients.append(r);
    // A delivery record is put in even when settings and matrix are defaults, because stored() and
    // storedMatrix() read through it without checking that it is there.
    s.pelloryDelivery =
        DemoPelloryDelivery{}.copyWith({.matrix = FreeJson(matrix), .settings = FreeJson(settings.toJson())});
    return {{customerSurfaceKey, QString::fromStdString(s.toDocument())},
            {PrefKeys::locale, locale},
            {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}};
}

struct Options {
    QString locale = QStringLiteral("en");
    bool dark = true;
    QSize size = {1280, 900};
    QList<DemoRecipient> recipients = twoBusinessRecipients();
    PelloryProSettings settings;
    OrderedJson matrix = OrderedJson::object();
    // A stored customer-surface document in place of the one above, as a
    // new run finds it.
    std::optional<QString> document;
};

inline QHash<QString, PreferenceStore::Value> initialOf(const Options& o)
{
    QHash<QString, PreferenceStore::Value> initial = fixture(o.locale, o.dark, o.recipients, o.settings, o.matrix);
    // Replaces the generated document under the same key, so recipients, settings and matrix have
    // no effect when a document is given; locale and theme still count.
    if (o.document)
        initial.insert(customerSurfaceKey, *o.document);
    return initial;
}

struct Tab {
    explicit Tab(Options o = {})
        : locale(o.locale), t(initialOf(o), [](AppScopeOptions& s) { s.reduceMotion = true; }), probe(*t.scope, o.size)
    {
        probe.window()->setProperty("reducedMotion", true);
        // An owner signed in, so that the status line speaks of the saves.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"),
                                                          std::make_shared<OwnerKeyMaterial>());
        EXPECT_TRUE(probe.idle());
    }
    // An ASSERT in these void helpers returns from the helper alone, so the calling test goes on
    // after the failure is recorded. The method can be called again after leaving the page, since
    // it navigates and picks the tab anew.
    void open()
    {
        t.scope->router().go(QStringLiteral("/%1/vault/security-delivery").arg(locale));
        QQuickItem* pill = probe.waitItem(QStringLiteral("securityDeliveryTabPelloryPro"));
        ASSERT_TRUE(pill);
        probe.click(pill);
        ASSERT_TRUE(probe.waitShown(QStringLiteral("pelloryDeliveryTab")));
        ASSERT_TRUE(probe.idle());
    }
    // Looks among visible items, so a null result is how the tests check that something is not
    // shown.
    QQuickItem* item(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    QString text(const char* name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
    void click(const QString& name)
    {
        // Settling first lets earlier changes take effect before the item is looked up. Whether
        // the item is enabled is not checked, so a test can click a disabled button to show that
        // nothing happens.
        ASSERT_TRUE(probe.idle());
        QQuickItem* it = item(name);
        ASSERT_TRUE(it) << name.toStdString();
        probe.reveal(it);
        probe.click(it);
        ASSERT_TRUE(probe.idle());
    }
    void click(const char* name) { click(QString::fromLatin1(name)); }
    // The control of that name inside the item of the other.
    void clickIn(const char* holder, const char* name)
    {
        ASSERT_TRUE(probe.idle());
        // Rows repeat the names of their controls, such as personRemove, so the search starts at
        // the row and not at the window.
        QQuickItem* it = item(holder) ? visibleByName(item(holder), QString::fromLatin1(name)) : nullptr;
        ASSERT_TRUE(it) << holder << " " << name;
        probe.reveal(it);
        probe.click(it);
        ASSERT_TRUE(probe.idle());
    }
    // Focus from the keyboard, then Return.
    void press(const char* name)
    {
        QQuickItem* it = probe.waitItem(QString::fromLatin1(name));
        ASSERT_TRUE(it) << name;
        probe.reveal(it);
        it->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        ASSERT_TRUE(probe.idle());
    }
    QQuickItem* combo(const char* select) const
    {
        return item(select) ? visibleByName(item(select), QStringLiteral("tavSelectCombo")) : nullptr;
    }
    // The input of a captioned field, emptied and typed into.
    void retype(const char* field, const QString& text)
    {
        QQuickItem* box = item(field);
        ASSERT_TRUE(box) << field;
        QQuickItem* input = visibleByName(box, QStringLiteral("tavInputLine"));
        if (!input)
            input = visibleByName(box, QStringLiteral("tavInputArea"));
        ASSERT_TRUE(input) << field;
        input->forceActiveFocus();
        // Select all and Delete go to the focused input, so the focus has to come first; without
        // them the new text would join the old.
        QTest::keyClick(probe.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(probe.window(), Qt::Key_Delete);
        probe.type(input, text);
    }
    QString fieldText(const char* field) const
    {
        QQuickItem* box = item(field);
        return box ? box->property("text").toString() : QString();
    }
    // Finds the step from the view that is visible and not from the step bar; 0 means that no step
    // view is shown.
    int step() const
    {
        for (int n = 1; n <= 4; ++n)
            if (item(QStringLiteral("pelloryDeliveryStep%1View").arg(n)))
                return n;
        return 0;
    }
    // Rows count from 0: triggers, confirmation rule, number of confirmers, number of business
    // recipients.
    QString summary(int row) const
    {
        QQuickItem* line = item(QStringLiteral("pelloryDeliverySummary_%1").arg(row));
        return line ? visibleByName(line, QStringLiteral("summaryValue"))->property("text").toString() : QString();
    }
    bool ticked(const QString& name) const { return item(name) && item(name)->property("ticked").toBool(); }
    QString status() const { return text("securityDeliveryStatus"); }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    // Parses the controller's state in memory, which holds a change before it has been written to
    // the preferences.
    PelloryProSettings stored()
    {
        return PelloryProSettings::fromJson(surface().state().pelloryDelivery->settings.json());
    }
    OrderedJson storedMatrix() { return surface().state().pelloryDelivery->matrix.json(); }
    void advance(int ms) { t.clock->advanceMs(ms); }
    void shot(const QString& name)
    {
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/") + name + QStringLiteral(".png")));
    }

    // The order of these members matters: the probe is built from the scope in t, so t must come
    // before it, and destruction runs in reverse, the probe before the scope.
    QString locale;
    TestScope t;
    QuickProbe probe;
};

} // namespace tav::test
