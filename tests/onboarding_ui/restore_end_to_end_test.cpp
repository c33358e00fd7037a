// A vault registered through the onboarding controller on one device is
// restored from its phrase on a fresh device through the onboarding page and
// the restore flow, asking nothing of the services; the way in then runs
// through the locked view, the sign-in page and the gate.

#include "app/router/router.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/services_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tav {
namespace {

using test::await;
using test::QuickProbe;
using test::TestScope;

class RestoreEndToEnd : public test::ServicesScopeTest {
protected:
    std::unique_ptr<TestScope> device() { return newScope(); }

    static void typeInto(QuickProbe& probe, QQuickItem* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->forceActiveFocus();
        for (const QChar ch : text)
            QTest::keyClick(probe.window(), ch.toLatin1());
    }
    static QQuickItem* input(QuickProbe& probe, const QString& field)
    {
        return probe.require(field)->property("input").value<QQuickItem*>();
    }
};

TEST_F(RestoreEndToEnd, ARegisteredVaultIsRestoredOnAFreshDeviceAndOpensAfterSignIn)
{
    // The first device: a vault made and registered through the controller.
    QStringList phrase;
    {
        auto first = device();
        OnboardingController& controller = first->scope->feature<OnboardingScope>().onboardingController();
        await(controller.generateVault());
        ASSERT_TRUE(controller.state().phrase);
        phrase = *controller.state().phrase;
        const QString email = QStringLiteral("restore-e2e-%1@example.test").arg(QDateTime::currentMSecsSinceEpoch());
        ASSERT_TRUE(await(controller.beginSignup(QStringLiteral("Rana"), email)));
        ASSERT_TRUE(await(controller.verifyEmailCode(control->codeSentTo(email))));
        ASSERT_TRUE(await(controller.secureAndRegister(QStringLiteral("first device 2024"))));
    }
    ASSERT_EQ(phrase.size(), 33);

    // A fresh device: the onboarding page, "Recover my vault", the 33 words.
    auto fresh = device();
    AppScope& app = *fresh->scope;
    const QJsonObject before = control->counts();
    ASSERT_FALSE(before.isEmpty()) << "the services count the registration's requests";
    QuickProbe probe(app, QSize(900, 1400));
    probe.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(probe.window()));
    app.router().go(QStringLiteral("/en/onboarding"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("pathRecover")));
    probe.click(QStringLiteral("pathRecover"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("restoreFlow")));
    for (int i = 0; i < phrase.size(); ++i)
        typeInto(probe, probe.require(QStringLiteral("restoreWord%1").arg(i + 1)), phrase.at(i));
    EXPECT_TRUE(probe.idle());
    probe.click(QStringLiteral("restoreVerify"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("restorePassphraseStep"), 10000));
    const QString passphrase = QStringLiteral("second device 77");
    typeInto(probe, input(probe, QStringLiteral("restorePassphrase")), passphrase);
    typeInto(probe, input(probe, QStringLiteral("restoreConfirmation")), passphrase);
    probe.click(QStringLiteral("restoreSetPassphrase"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("restoreDoneStep"), 15000));
    EXPECT_EQ(control->counts(), before) << "the restore asked something of the services";
    EXPECT_TRUE(app.feature<OnboardingScope>().isOnboarded());

    // "Enter vault": the locked view, whose button opens the sign-in page.
    probe.click(QStringLiteral("restoreEnterVault"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("vaultLockedView")));
    EXPECT_EQ(app.router().location(), QStringLiteral("/en/vault"));
    probe.click(QStringLiteral("vaultLockedSignIn"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("signInUnlockPanel")));
    EXPECT_EQ(app.router().location(), QStringLiteral("/en/login"));

    // The new passphrase unlocks; the vault page stands behind the gate.
    typeInto(probe, input(probe, QStringLiteral("signInPassphrase")), passphrase);
    probe.click(QStringLiteral("signInUnlock"));
    VaultSessionController& session = app.feature<SessionScope>().session();
    ASSERT_TRUE(probe.waitFor([&] { return !session.isLocked(); }, 15000));
    EXPECT_NE(control->counts(), before) << "sign-in asks the authentication service";
    app.router().go(QStringLiteral("/en/vault"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("vaultGateContent")));
    EXPECT_FALSE(probe.shows(QStringLiteral("vaultLockedView")));
}

} // namespace
} // namespace tav
