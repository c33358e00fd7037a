/*
 * Builds stored preferences as JSON and runs the application's root view over them for the inbox
 * tests. A test puts recipients, invitations and entries into a state object and wraps it with
 * withSurface(), or reads a whole preference file with fixture(). Either way the resulting map
 * goes to InboxApp, which opens a scope on it. Its navigation and clicks go by route and object
 * name and expect the window to be idle before they return.
 */
#pragma once

#include "app/router/router.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace tav::test {

// A customer-surface document in its stored form from the state's lists.
inline QString surfaceDocument(const QJsonObject& state)
{
    // The state sits beside a fixed version of 10, so a test that needs another version cannot use
    // this helper.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("state"), state}, {QStringLiteral("version"), 10}})
            .toJson(QJsonDocument::Compact));
}

inline QJsonObject recipient(const QString& id, const QString& name, const QString& relationship = {})
{
    QJsonObject r{{QStringLiteral("id"), id},
                  {QStringLiteral("scope"), QStringLiteral("personal")},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("created_at"), QStringLiteral("2025-01-01T00:00:00.000Z")}};
    // Without a relationship the key is left out altogether, not stored as an empty text.
    if (!relationship.isEmpty())
        r.insert(QStringLiteral("relationship"), relationship);
    return r;
}

// The id and the token are derived from the owner: "owner-0" gives "inv-owner-0" and
// "tok-owner-0". Two invitations from one owner would therefore share both.
inline QJsonObject invitation(const QString& owner, const QString& recipientId, const QString& createdAt,
                              const QJsonValue& message = QJsonValue::Null)
{
    return {{QStringLiteral("id"), QStringLiteral("inv-") + owner},
            {QStringLiteral("owner_id"), owner},
            {QStringLiteral("recipient_id"), recipientId},
            {QStringLiteral("recipient_email"), QString()},
            {QStringLiteral("token"), QStringLiteral("tok-") + owner},
            {QStringLiteral("message"), message},
            {QStringLiteral("status"), QStringLiteral("registered")},
            {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00.000Z")},
            {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("last_action_at"), createdAt}};
}

// The entry always lands in the legal section, assigned to the one recipient given, with equal
// times of creation and update.
inline QJsonObject entry(const QString& id, const QString& owner, const QString& title, const QJsonObject& data,
                         const QString& recipientId)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("owner_id"), owner},
            {QStringLiteral("section_id"), QStringLiteral("legal")},
            {QStringLiteral("title"), title},
            {QStringLiteral("data"), data},
            {QStringLiteral("assigned_recipient_ids"), QJsonArray{recipientId}},
            {QStringLiteral("created_at"), QStringLiteral("2025-03-01T00:00:00.000Z")},
            {QStringLiteral("updated_at"), QStringLiteral("2025-03-01T00:00:00.000Z")}};
}

// invitedBy() writes this id in three places that have to agree: the recipient, each invitation
// and the active viewer.
inline const QString kViewer = QStringLiteral("rec-v");

inline QHash<QString, PreferenceStore::Value> withSurface(const QJsonObject& state)
{
    return {{customerSurfaceKey, surfaceDocument(state)}};
}

// A viewer named `name` invited by `owners` owners, each at a later day.
inline QJsonObject invitedBy(const QString& name, int owners)
{
    QJsonArray invitations;
    // The day is i + 1, so the first owner gets 2025-03-01 and the second 2025-03-02. The pattern
    // holds a fixed 0 before the digit, so `owners` must not exceed 9. With 0 the list stays empty
    // and the viewer has no owner.
    for (int i = 0; i < owners; ++i)
        invitations.append(invitation(QStringLiteral("owner-%1").arg(i), kViewer,
                                      QStringLiteral("2025-03-0%1T10:00:00.000Z").arg(i + 1)));
    return {{QStringLiteral("recipients"), QJsonArray{recipient(kViewer, name)}},
            {QStringLiteral("recipientInvitations"), invitations},
            {QStringLiteral("activeBeneficiaryViewerId"), kViewer}};
}

#ifdef TAV_FIXTURES_DIR
// The preference file of the fixture, its texts only.
inline QHash<QString, PreferenceStore::Value> fixture(const QString& name)
{
    QFile file(QStringLiteral(TAV_FIXTURES_DIR "/") + name);
    // A file that does not open fails the test here but does not stop it: the read gives nothing
    // and the map comes back empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
    QHash<QString, PreferenceStore::Value> out;
    // Each value is an object with its text under "string"; one without that member goes in as an
    // empty text.
    for (auto it = values.begin(); it != values.end(); ++it)
        out.insert(it.key(), it.value().toObject().value(QStringLiteral("string")).toString());
    return out;
}
#endif

// The root view over a fresh scope holding the given preferences, animations
// off.
struct InboxApp {
    explicit InboxApp(QHash<QString, PreferenceStore::Value> prefs = {}, QSize size = {1280, 900})
        : t(withLocale(std::move(prefs)), [](AppScopeOptions& o) { o.reduceMotion = true; }),
          probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        // Reduced motion is set twice, as the scope's option above and as this property of the
        // window.
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
    }
    static QHash<QString, PreferenceStore::Value> withLocale(QHash<QString, PreferenceStore::Value> prefs)
    {
        // A locale that the preferences already hold wins; en is only the fallback.
        if (!prefs.contains(PrefKeys::locale))
            prefs.insert(PrefKeys::locale, QStringLiteral("en"));
        return prefs;
    }

    void go(const QString& location)
    {
        t.scope->router().go(location);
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
    // The ASSERT leaves only this function, so after a missing item the calling test still runs
    // on.
    void click(const QString& objectName)
    {
        QQuickItem* item = visible(objectName);
        ASSERT_NE(item, nullptr) << "nothing visible named " << objectName.toStdString();
        probe.click(item);
        EXPECT_TRUE(probe.idle());
    }

    // The order of these two members matters: the probe is built from *t.scope, so the scope must
    // be made first and destroyed last.
    TestScope t;
    QuickProbe probe;
};

} // namespace tav::test
