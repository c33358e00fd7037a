// One device, two people: the first owner's vault is set up and used; a
// second person restores their own vault from its phrase through the sign-in
// page's recovery link and signs in. The business recipients page, quick add
// and the vault overview show nothing of the first owner's, and the first
// owner's document waits, still sealed, under a key naming its owner.

#include "app/router/router.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/quick_add/quick_add_items.h"
#include "session/device_owner.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/services_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tav {
namespace {

using test::await;
using test::QuickProbe;

class OwnerHandover : public test::ServicesScopeTest {
protected:
    void typeInto(const QString& field, const QString& text) { probe->typeIntoField(probe->require(field), text); }
};

TEST_F(OwnerHandover, ASecondPersonRestoringTheirVaultSeesNothingOfTheFirstOwners)
{
    // The second person's vault, registered elsewhere: its phrase.
    QStringList phrase;
    {
        auto elsewhere = newScope();
        OnboardingController& controller = elsewhere->scope->feature<OnboardingScope>().onboardingController();
        await(controller.generateVault());
        ASSERT_TRUE(controller.state().phrase);
        phrase = *controller.state().phrase;
        const QString email = freshAddress(QStringLiteral("handover-b"));
        ASSERT_TRUE(await(controller.beginSignup(QStringLiteral("Bea"), email)));
        ASSERT_TRUE(await(controller.verifyEmailCode(control->codeSentTo(email))));
        ASSERT_TRUE(await(controller.secureAndRegister(QStringLiteral("elsewhere device 2024"))));
    }

    // The first owner: a vault on this device, a business recipient and a
    // quick-add item.
    start();
    signInNewOwner(QStringLiteral("Ana"), freshAddress(QStringLiteral("handover-a")));
    DemoSurfaceController& surface = app().feature<SurfaceScope>().demoSurface();
    DemoRecipient recipient;
    recipient.scope = QStringLiteral("business");
    recipient.name = QStringLiteral("Avocat Ana");
    recipient.email = QStringLiteral("avocat@example.test");
    surface.addRecipient(recipient);
    surface.addVaultEntries(quickAddRecords({QStringLiteral("Lampe Ana")}, QStringLiteral("home-possessions"),
                                            surface.recordOwnerId()));
    await(surface.flush());
    const QString tagA = *deviceOwnerTag(app().preferences());
    const QString storedA = *app().preferences().getString(customerSurfaceKey);
    ASSERT_EQ(surface.state().owner, tagA);

    // Signed out; the sign-in page's recovery link; the second person's phrase.
    app().feature<SessionScope>().session().signOut();
    probe = std::make_unique<QuickProbe>(app(), QSize(900, 1400));
    probe->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(probe->window()));
    app().router().go(QStringLiteral("/en/login"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("signInRecover")));
    probe->click(QStringLiteral("signInRecover"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("pathRecover")));
    probe->click(QStringLiteral("pathRecover"));
    // The device holds the first owner's vault: the page asks before another
    // one replaces it.
    ASSERT_TRUE(probe->waitShown(QStringLiteral("tavConfirmAccept")));
    EXPECT_TRUE(probe->idle());
    probe->click(QStringLiteral("tavConfirmAccept"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("restoreFlow")));
    for (int i = 0; i < phrase.size(); ++i)
        probe->type(QStringLiteral("restoreWord%1").arg(i + 1), phrase.at(i));
    EXPECT_TRUE(probe->idle());
    probe->click(QStringLiteral("restoreVerify"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("restorePassphraseStep"), 10000));
    const QString passphrase = QStringLiteral("second person 77");
    typeInto(QStringLiteral("restorePassphrase"), passphrase);
    typeInto(QStringLiteral("restoreConfirmation"), passphrase);
    probe->click(QStringLiteral("restoreSetPassphrase"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("restoreDoneStep"), 15000));
    probe->click(QStringLiteral("restoreEnterVault"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("vaultLockedView")));
    probe->click(QStringLiteral("vaultLockedSignIn"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("signInUnlockPanel")));
    typeInto(QStringLiteral("signInPassphrase"), passphrase);
    probe->click(QStringLiteral("signInUnlock"));
    VaultSessionController& session = app().feature<SessionScope>().session();
    ASSERT_TRUE(probe->waitFor([&] { return !session.isLocked(); }, 15000));

    // Nothing of the first owner's, on the pages or in the store.
    EXPECT_NE(deviceOwnerTag(app().preferences()), tagA);
    EXPECT_TRUE(surface.getRecipients().isEmpty());
    EXPECT_TRUE(surface.getVaultEntries().isEmpty());
    for (const QString& route : {QStringLiteral("/en/vault/business-recipients"), QStringLiteral("/en/vault"),
                                 QStringLiteral("/en/vault/quick-add-items")}) {
        app().router().go(route);
        ASSERT_TRUE(probe->waitFor([&] { return app().router().location() == route; })) << route.toStdString();
        EXPECT_TRUE(probe->idle());
        EXPECT_FALSE(probe->byText(QStringLiteral("Avocat Ana"))) << route.toStdString();
        EXPECT_FALSE(probe->byText(QStringLiteral("Lampe Ana"))) << route.toStdString();
    }
    app().router().go(QStringLiteral("/en/vault/business-recipients"));
    EXPECT_TRUE(probe->waitShown(QStringLiteral("businessRecipientsEmpty")));
    // The first owner's document waits as it was, under a key naming them.
    await(app().preferences().flush());
    EXPECT_EQ(app().preferences().getString(setAsideKey(tagA, customerSurfaceKey)), storedA);
}

} // namespace
} // namespace tav
