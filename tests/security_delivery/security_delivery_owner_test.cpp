// The Security & Delivery page as a new owner uses it: the real core and the
// local services, the side panel's entry, changes that stay across a visit,
// a restart and a new sign-in, the locked notice after signing out, and what
// the preference file holds.
#include "app/router/router.h"
#include "features/auth/auth_scope.h"
#include "features/auth/sign_in_controller.h"
#include "session/vault_session.h"
#include "features/beneficiaries/delivery_settings_store.h"
#include "features/security_delivery/security_delivery_page.h"
#include "session/session_scope.h"
#include "support/preference_values.h"
#include "support/services_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::visibleByName;

namespace {

class NewOwnerDelivery : public test::ServicesScopeTest {
protected:
    QQuickItem* item(const char* name) const
    {
        return visibleByName(probe->window()->contentItem(), QString::fromLatin1(name));
    }
    QString status() const { return item("securityDeliveryStatus") ? item("securityDeliveryStatus")->property("text").toString() : QString(); }
    QQuickItem* details() const { return visibleByName(item("securityDeliveryTriggerDetails"), QStringLiteral("tavInputArea")); }
    QString combo(const char* select) const
    {
        return item(select)->property("displayedLabel").toString();
    }
    void openFromTheSidePanel()
    {
        QQuickItem* tile = nullptr;
        ASSERT_TRUE(probe->waitFor([&] { return (tile = item("navTile_shellNavDelivery")) != nullptr; }));
        probe->click(tile);
        ASSERT_TRUE(probe->waitFor([&] { return item("securityDeliveryStatus") != nullptr; }));
        EXPECT_EQ(app().router().location(), QStringLiteral("/en/vault/security-delivery"));
    }
    void expectTheChanges()
    {
        EXPECT_EQ(combo("securityDeliveryTrigger"), QStringLiteral("Medical incapacity verification"));
        EXPECT_EQ(details()->property("text").toString(), QStringLiteral("abc"));
        EXPECT_EQ(item("securityDeliveryDays")->property("text").toString(), QStringLiteral("7 days"));
        EXPECT_EQ(status(), QStringLiteral("All changes saved"));
        EXPECT_FALSE(item("securityDeliveryLockedNotice"));
    }
};

} // namespace

TEST_F(NewOwnerDelivery, ChangesStayAcrossAVisitARestartAndANewSignIn)
{
    start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    const auto owner = signInNewOwner(QStringLiteral("Iris"), freshAddress(QStringLiteral("delivery")));
    probe = std::make_unique<QuickProbe>(app());
    app().router().go(QStringLiteral("/en/vault"));
    openFromTheSidePanel();
    EXPECT_EQ(status(), QStringLiteral("All changes saved"));

    // The trigger, three keystrokes watched on the status line, the slider to 7.
    probe->choose(visibleByName(item("securityDeliveryTrigger"), QStringLiteral("tavSelectCombo")), 1, QuickProbe::By::Keyboard);
    ASSERT_TRUE(probe->waitFor([&] { return combo("securityDeliveryTrigger") == u"Medical incapacity verification"; }));
    probe->reveal(details());
    details()->forceActiveFocus();
    for (const char key : {'a', 'b', 'c'}) {
        QTest::keyClick(probe->window(), key);
        EXPECT_EQ(status(), QStringLiteral("Saving…"));
        scope->clock->advanceMs(300);
    }
    QQuickItem* slider = item("securityDeliverySlider");
    probe->reveal(slider);
    slider->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(probe->window(), Qt::Key_Left);
    EXPECT_EQ(status(), QStringLiteral("Saving…"));
    scope->clock->advanceMs(900);
    ASSERT_TRUE(probe->waitFor([&] { return status() == u"All changes saved"; }, 10000)) << status().toStdString();
    expectTheChanges();

    // Leave and come back.
    app().router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe->waitFor([&] { return item("securityDeliveryStatus") == nullptr; }));
    openFromTheSidePanel();
    expectTheChanges();

    // Restart: a new run over the same preference file, signed in again.
    probe.reset();
    test::await(app().preferences().flush());
    const QHash<QString, PreferenceStore::Value> stored = preferenceValues(*scope->reopen());
    const QString fileText = [&] {
        QFile f(scope->prefsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    const auto sealer = scope->sealer;
    scope = newScope(stored, [&](AppScopeOptions& o) {
        o.reduceMotion = true;
        o.deviceSealer = sealer;
    });
    ASSERT_TRUE(test::await(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    probe = std::make_unique<QuickProbe>(app());
    app().router().go(QStringLiteral("/en/vault"));
    openFromTheSidePanel();
    expectTheChanges();

    // Signed out: the locked notice, and no claim that anything is saved.
    app().feature<SessionScope>().session().signOut();
    app().router().go(QStringLiteral("/en/vault/security-delivery"));
    ASSERT_TRUE(probe->waitFor([&] { return item("securityDeliveryLockedNotice") != nullptr; }));
    EXPECT_NE(status(), QStringLiteral("All changes saved"));

    // The file holds the settings only as base64, none of their words.
    const QJsonObject values = QJsonDocument::fromJson(fileText.toUtf8()).object().value(QStringLiteral("values")).toObject();
    const QString settings = values.value(DeliverySettingsKeys::stored).toObject().value(QStringLiteral("string")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+=*$")).match(settings).hasMatch()) << settings.toStdString();
    EXPECT_GT(settings.size(), 100);
    // Sealed values are long base64 strings (40 characters and more), which hold short words such as
    // "abc" by chance: look for the words in everything else.
    QString clearText = fileText;
    clearText.remove(QRegularExpression(QStringLiteral("\"[A-Za-z0-9+/]{40,}=*\"")));
    for (const char* word : {"abc", "medical_incapacity", "triggerDetails", "releaseWindowDays"})
        EXPECT_FALSE(clearText.contains(QString::fromLatin1(word))) << word;
}
