// The Security & Delivery page as a new owner uses it: the real core and the
// local services, the side panel's entry, changes that stay across a visit,
// a restart and a new sign-in, the locked notice after signing out, and what
// the preference file holds; the business tab's settings across a restart.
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
    // A new run over the same preference file and the same device sealer,
    // the owner signed in again and the page opened from the side panel;
    // answers the file's text as the last run left it.
    QString restart(const RegisteredOwner& owner)
    {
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
        EXPECT_TRUE(test::await(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
        probe = std::make_unique<QuickProbe>(app());
        app().router().go(QStringLiteral("/en/vault"));
        openFromTheSidePanel();
        return fileText;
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
    const QString fileText = restart(owner);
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

// The business tab for a new owner: triggers, a confirmer through its dialog
// and the owner's confirmation, kept across a restart and a new sign-in, and
// none of it in the clear in the preference file.
TEST_F(NewOwnerDelivery, TheBusinessTabsSettingsStayAcrossARestart)
{
    start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    const auto owner = signInNewOwner(QStringLiteral("Iris"), freshAddress(QStringLiteral("business-delivery")));
    probe = std::make_unique<QuickProbe>(app());
    app().router().go(QStringLiteral("/en/vault"));
    openFromTheSidePanel();
    auto click = [&](const char* name) {
        QQuickItem* it = nullptr;
        ASSERT_TRUE(probe->waitFor([&] { return (it = item(name)) != nullptr; })) << name;
        probe->reveal(it);
        probe->click(it);
        ASSERT_TRUE(probe->idle());
    };
    auto type = [&](const char* field, const QString& text) {
        QQuickItem* input = nullptr;
        ASSERT_TRUE(probe->waitFor([&] {
            return item(field) && (input = visibleByName(item(field), QStringLiteral("tavInputLine"))) != nullptr;
        })) << field;
        probe->type(input, text);
    };
    auto saved = [&] {
        scope->clock->advanceMs(900);
        return probe->waitFor([&] { return status() == u"All changes saved"; }, 10000);
    };
    click("securityDeliveryTabPelloryPro");
    click("pelloryDeliveryTrigger_legal_death");
    click("pelloryDeliveryTrigger_key_person_event");
    ASSERT_TRUE(saved()) << status().toStdString();
    click("pelloryDeliveryNext");
    click("pelloryDeliveryAddConfirmer");
    type("confirmerFullName", QStringLiteral("Ada Stone"));
    type("confirmerEmail", QStringLiteral("ada@firm.example"));
    click("confirmerSave");
    ASSERT_TRUE(probe->waitFor([&] { return item("pelloryDeliveryConfirmer_0") != nullptr; }));
    click("pelloryDeliveryStep4");
    click("pelloryDeliveryOwnerConfirm");
    click("pelloryDeliveryFinish");
    EXPECT_TRUE(item("pelloryDeliverySavedNotice"));
    ASSERT_TRUE(saved()) << status().toStdString();

    // Restart: a new run over the same preference file, signed in again.
    const QString fileText = restart(owner);
    click("securityDeliveryTabPelloryPro");
    ASSERT_TRUE(probe->waitFor([&] {
        QQuickItem* trigger = item("pelloryDeliveryTrigger_key_person_event");
        return trigger && trigger->property("ticked").toBool();
    }));
    click("pelloryDeliveryStep4");
    QQuickItem* summary = item("pelloryDeliverySummary_0");
    ASSERT_TRUE(summary);
    EXPECT_EQ(visibleByName(summary, QStringLiteral("summaryValue"))->property("text").toString(),
              QStringLiteral("Legal confirmation of death, Key person insurance event triggered"));
    EXPECT_EQ(visibleByName(item("pelloryDeliverySummary_2"), QStringLiteral("summaryValue"))->property("text").toString(),
              QStringLiteral("1"));
    EXPECT_TRUE(item("pelloryDeliveryOwnerConfirm")->property("ticked").toBool());
    EXPECT_TRUE(item("pelloryDeliveryFinish")->isEnabled());

    QString clearText = fileText;
    clearText.remove(QRegularExpression(QStringLiteral("\"[A-Za-z0-9+/]{40,}=*\"")));
    for (const char* word : {"Ada Stone", "ada@firm.example", "legal_death", "key_person_event", "ownerConfirmed"})
        EXPECT_FALSE(clearText.contains(QString::fromLatin1(word))) << word;
}
