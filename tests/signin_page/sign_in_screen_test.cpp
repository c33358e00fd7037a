// The sign-in page: which panel shows, the banner of each way a submit ends,
// the two-factor notice and the way back, the expiry notice, and the state
// that outlives the page.
#include "app/router/router.h"
#include "features/auth/auth_scope.h"
#include "features/auth/sign_in_qml.h"
#include "l10n/app_localizations.h"
#include "session/session_scope.h"
#include "support/accessible_texts.h"
#include "support/services_scope.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;

namespace {

// Each test gets its own run of the services and application, so a vault, a two-factor flag or a
// sign-in error left by one test is not there for the next. The helpers drive the page through a
// QuickProbe and look behind it through app().
class SignInScreenTest : public test::ServicesScopeTest {
protected:
    // The base sets up first, then start(); only after both do the tests use app() and control.
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start();
    }

    Router& router() { return app().router(); }
    VaultSessionController& session() { return app().feature<SessionScope>().session(); }
    // Read from the controller, not from the page, so a test can tell a finished sign-in from one
    // still running whatever the page shows.
    bool busy() { return app().feature<AuthScope>().signInController().state().busy; }

    // The path carries the language as its first segment, as in "/es/login". The ASSERT leaves
    // only this helper, not the test that called it.
    void open(QuickProbe& probe, const QString& path)
    {
        router().go(path);
        ASSERT_TRUE(probe.waitShown(QStringLiteral("signInScreen"))) << path.toStdString();
    }
    // An empty string means that no banner shows: the text is read only when signInError is
    // visible.
    static QString banner(QuickProbe& probe)
    {
        return probe.shows(QStringLiteral("signInError")) ? probe.text(QStringLiteral("onboardingErrorText")) : QString();
    }
    // The named item wraps the real text field, which it hands out as its "input" property; text,
    // focus and accessibility are asked of that inner item. It is looked up at each call because
    // the page may have been left and opened again in between.
    QQuickItem* input(QuickProbe& probe)
    {
        return probe.require(QStringLiteral("signInPassphrase"))->property("input").value<QQuickItem*>();
    }
    void submit(QuickProbe& probe, const QString& passphrase)
    {
        QQuickItem* field = input(probe);
        // A failed submit leaves its text in the field, so it is emptied first and only the given
        // passphrase is submitted.
        field->setProperty("text", QString());
        probe.type(field, passphrase);
        probe.click(QStringLiteral("signInUnlock"));
    }
    static void shoot(QuickProbe& probe, const char* name)
    {
        // Saving an image does not create missing directories.
        QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
        EXPECT_TRUE(probe.idle()); // past the page's fade
        // The directory macro is a string literal joined to the pattern at compile time;
        // "signin-empty" then gives signin-empty.png in that directory.
        probe.grab().save(QStringLiteral(TAV_SHOTS_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // The expected banner texts are English, so the tests that compare against them open the page
    // under /en.
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
};

} // namespace

TEST(SignInScreenRules, PanelAndBannerFollowTheDeviceAndTheLastSubmit)
{
    // A missing vault outranks a pending two-factor notice, which outranks the unlock form:
    // {false, true} still gives "noVault".
    const struct {
        bool holdsVault;
        bool totp;
        const char* panel;
    } panels[] = {{false, false, "noVault"}, {false, true, "noVault"}, {true, true, "totp"}, {true, false, "unlock"}};
    for (const auto& p : panels)
        EXPECT_EQ(signInPanel(p.holdsVault, p.totp), QLatin1String(p.panel)) << p.holdsVault << p.totp;

    // An empty submit outranks the error of an earlier one, so {true, wrongPassphrase} asks for a
    // passphrase. With neither there is no key, hence no banner.
    const struct {
        bool empty;
        std::optional<SignInError> error;
        const char* key;
    } banners[] = {
        {false, std::nullopt, ""},
        {true, std::nullopt, "signInPassphraseEmptyError"},
        {true, SignInError::wrongPassphrase, "signInPassphraseEmptyError"},
        {false, SignInError::wrongPassphrase, "signInErrorWrongPassphrase"},
        {false, SignInError::rateLimited, "signInErrorRateLimited"},
        {false, SignInError::notRegistered, "signInErrorNotRegistered"},
        {false, SignInError::noLocalVault, "signInNoVaultBody"},
        {false, SignInError::network, "signInErrorNetwork"},
    };
    for (const auto& b : banners)
        EXPECT_EQ(signInBannerKey(b.empty, b.error), QLatin1String(b.key)) << b.key;
}

TEST_F(SignInScreenTest, ADeviceWithoutAVaultShowsTheNoVaultPanelLeadingToSetup)
{
    QuickProbe probe(app());
    open(probe, QStringLiteral("/es/login"));
    EXPECT_TRUE(probe.shows(QStringLiteral("signInNoVaultPanel")));
    EXPECT_FALSE(probe.shows(QStringLiteral("signInUnlockPanel")));
    shoot(probe, "signin-no-vault");
    probe.click(QStringLiteral("signInGoToSetup"));
    // The language of the page, es, must survive the step to setup.
    EXPECT_TRUE(probe.waitFor([&] { return router().location() == u"/es/onboarding"; }));
}

TEST_F(SignInScreenTest, EverySubmitEndsWithItsBannerAndTheRightPassphraseOpensTheVault)
{
    // Registering leaves a vault on this device, which is why the page now shows the unlock panel
    // and not the one for a missing vault.
    const RegisteredOwner owner = test::registerOwner(app(), *control, QStringLiteral("Ana"), QStringLiteral("signin-page-ana@example.test"));
    QuickProbe probe(app());
    open(probe, QStringLiteral("/en/login"));
    EXPECT_TRUE(probe.shows(QStringLiteral("signInUnlockPanel")));
    EXPECT_FALSE(probe.shows(QStringLiteral("signInExpiredNotice")));
    EXPECT_EQ(banner(probe), QString());
    shoot(probe, "signin-unlock");

    // An empty field asks for the passphrase and reaches nothing.
    probe.click(QStringLiteral("signInUnlock"));
    EXPECT_EQ(banner(probe), en.text(QStringLiteral("signInPassphraseEmptyError")));
    // The empty submit is refused on the device, before any request.
    EXPECT_EQ(control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signin")), 0);
    shoot(probe, "signin-empty");

    // A wrong passphrase: the field keeps its text.
    submit(probe, QStringLiteral("not the passphrase"));
    // Typing has already taken the empty-field banner away, so a banner seen with the controller
    // idle belongs to this submit. Idle alone would not do, as it also holds before a sign-in
    // starts.
    ASSERT_TRUE(probe.waitFor([&] { return !busy() && !banner(probe).isEmpty(); }, 10000));
    EXPECT_EQ(banner(probe), en.text(QStringLiteral("signInErrorWrongPassphrase")));
    EXPECT_EQ(input(probe)->property("text").toString(), QStringLiteral("not the passphrase"));
    shoot(probe, "signin-wrong-passphrase");

    // The banner outlives the page until the next submit.
    router().go(QStringLiteral("/en/onboarding"));
    // Without this wait, open() could be satisfied by the old page before it has gone.
    ASSERT_TRUE(probe.waitHidden(QStringLiteral("signInScreen")));
    open(probe, QStringLiteral("/en/login"));
    // The page has been left and opened anew, so the error must come from state kept outside it.
    EXPECT_EQ(banner(probe), en.text(QStringLiteral("signInErrorWrongPassphrase")));

    // The right one: the button holds still while it runs, then the vault opens.
    submit(probe, owner.passphrase);
    // Checked straight after the click with no wait: the button has to be disabled by the time the
    // click returns.
    EXPECT_FALSE(probe.require(QStringLiteral("signInUnlock"))->isEnabled()) << "a second sign-in could start";
    // Starting a sign-in clears the previous error at once, not when the result arrives.
    EXPECT_EQ(banner(probe), QString());
    ASSERT_TRUE(probe.waitFor([&] { return router().location() == u"/en/vault"; }, 15000))
        << router().location().toStdString();
    EXPECT_FALSE(session().isLocked());
}

TEST_F(SignInScreenTest, TheFieldHasTheFocusAndEnterSubmitsOnceWhileASignInRuns)
{
    const RegisteredOwner owner = test::registerOwner(app(), *control, QStringLiteral("Eli"), QStringLiteral("signin-page-eli@example.test"));
    QuickProbe probe(app());
    open(probe, QStringLiteral("/en/login"));
    // The key presses below go to the window, so they reach the field only if it already has the
    // focus.
    ASSERT_TRUE(probe.waitFor([&] { return input(probe)->hasActiveFocus(); })) << "the passphrase field waits for a click";

    // Enter on an empty field is the empty submit.
    QTest::keyClick(probe.window(), Qt::Key_Return);
    EXPECT_EQ(banner(probe), en.text(QStringLiteral("signInPassphraseEmptyError")));

    // A banner speaks of what was submitted: the first edit takes it away.
    probe.type(input(probe), QStringLiteral("not the passphrase"));
    EXPECT_TRUE(probe.waitFor([&] { return banner(probe).isEmpty(); })) << banner(probe).toStdString();
    QTest::keyClick(probe.window(), Qt::Key_Return);
    // Waits for this exact text, with the controller idle, so that the next Enter starts a fresh
    // sign-in.
    ASSERT_TRUE(probe.waitFor([&] { return !busy() && banner(probe) == en.text(QStringLiteral("signInErrorWrongPassphrase")); }, 10000))
        << banner(probe).toStdString();

    // The right one, with Enter pressed again while it runs: one sign-in.
    const qint64 before = control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signin"));
    input(probe)->setProperty("text", QString());
    probe.type(input(probe), owner.passphrase);
    EXPECT_TRUE(probe.waitFor([&] { return banner(probe).isEmpty(); })) << "the wrong passphrase's banner stayed";
    QTest::keyClick(probe.window(), Qt::Key_Return);
    // The second press proves something only if it lands while the first sign-in is still running.
    ASSERT_TRUE(busy());
    // The keypad's Enter has a key code of its own, apart from Return, so both are covered.
    QTest::keyClick(probe.window(), Qt::Key_Enter);
    ASSERT_TRUE(probe.waitFor([&] { return router().location() == u"/en/vault"; }, 15000))
        << router().location().toStdString();
    EXPECT_FALSE(session().isLocked());
    EXPECT_EQ(control->count(QStringLiteral("POST"), QStringLiteral("/auth/api/v1/signin")) - before, 1);
}

TEST_F(SignInScreenTest, AScreenReaderIsToldOnlyTheDotsOfTheTypedPassphrase)
{
    test::registerOwner(app(), *control, QStringLiteral("Dee"), QStringLiteral("signin-page-dee@example.test"));
    QuickProbe probe(app());
    open(probe, QStringLiteral("/en/login"));
    // Never submitted, so it need not be the owner's passphrase. Its 16 characters must read as 16
    // dots, and "horse" is the fragment searched for in everything that is told.
    const QString secret = QStringLiteral("correct horse 42");
    probe.type(input(probe), secret);
    const QString dots(secret.size(), QChar(0x2022));
    // Run once before the passphrase is revealed and once after it is hidden again, so a leak left
    // behind by the reveal is caught too.
    const auto toldNothingOfTheSecret = [&] {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(input(probe));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(QAccessible::Name), en.text(QStringLiteral("signInPassphraseLabel")));
        EXPECT_EQ(box->text(QAccessible::Value), dots);
        EXPECT_TRUE(box->state().passwordEdit);
        // The text interface is a second way to the content beside the value, and a node need not
        // offer it.
        if (QAccessibleTextInterface* text = box->textInterface())
            EXPECT_FALSE(text->text(0, text->characterCount()).contains(QStringLiteral("horse")));
        // Walks the whole window, since another node could repeat the passphrase even if the field
        // itself does not.
        const QStringList told = test::accessibleTexts(QAccessible::queryAccessibleInterface(probe.window()));
        // Finding the dots proves that the walk reached the field; an empty list would pass the
        // loop below.
        EXPECT_TRUE(told.contains(dots));
        for (const QString& said : told)
            EXPECT_FALSE(said.contains(QStringLiteral("horse"))) << said.toStdString();
    };
    toldNothingOfTheSecret();

    // Shown, the box reads as it looks; hidden again, only its dots.
    probe.click(QStringLiteral("passphraseReveal"));
    // displayText is what the field draws, while text stays the passphrase in both modes, so only
    // the former shows that the switch has happened.
    ASSERT_TRUE(probe.waitFor([&] { return input(probe)->property("displayText").toString() == secret; }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(input(probe))->text(QAccessible::Value), secret);
    probe.click(QStringLiteral("passphraseReveal"));
    ASSERT_TRUE(probe.waitFor([&] { return input(probe)->property("displayText").toString() == dots; }));
    toldNothingOfTheSecret();
}

TEST_F(SignInScreenTest, TwoFactorNoticeLeadsBackToTheFormWithTheFieldKept)
{
    const RegisteredOwner owner = test::registerOwner(app(), *control, QStringLiteral("Ben"), QStringLiteral("signin-page-ben@example.test"));
    // Set after registering, since it needs the owner's id; from here the right passphrase alone
    // no longer opens the vault.
    control->setTwoFactor(owner.userId);
    QuickProbe probe(app());
    open(probe, QStringLiteral("/ar/login"));
    submit(probe, owner.passphrase);
    ASSERT_TRUE(probe.waitShown(QStringLiteral("signInTotpPanel"), 15000));
    EXPECT_FALSE(probe.shows(QStringLiteral("signInUnlockPanel")));
    shoot(probe, "signin-totp-ar");

    // Still there when the page is opened again.
    router().go(QStringLiteral("/ar/onboarding"));
    ASSERT_TRUE(probe.waitHidden(QStringLiteral("signInScreen")));
    open(probe, QStringLiteral("/ar/login"));
    // The pending second step is kept outside the page, as the error banner is.
    EXPECT_TRUE(probe.shows(QStringLiteral("signInTotpPanel")));

    probe.click(QStringLiteral("signInTotpBack"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("signInUnlockPanel")));
    EXPECT_EQ(banner(probe), QString());
    // The passphrase was accepted, yet going back from the notice must not leave the session open.
    EXPECT_TRUE(session().isLocked());

    // On the same page, what was typed is kept across the notice.
    control->setTwoFactor(owner.userId, true);
    submit(probe, owner.passphrase);
    ASSERT_TRUE(probe.waitShown(QStringLiteral("signInTotpPanel"), 15000));
    probe.click(QStringLiteral("signInTotpBack"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("signInUnlockPanel")));
    // The page was not left between this submit and the way back, so the field still holds what
    // submit() typed.
    EXPECT_EQ(input(probe)->property("text").toString(), owner.passphrase);
}

TEST_F(SignInScreenTest, AfterAnExpiredTokenLockedTheSessionTheFormSaysSo)
{
    // Signs in as well as registering: a session must be open before it can expire.
    test::signInNewOwner(app(), *control, QStringLiteral("Cy"), QStringLiteral("signin-page-cy@example.test"));
    ASSERT_FALSE(session().isLocked());
    // Far past the token's expiry: the next use of the token locks the session.
    scope->clock->setMs(QDateTime::currentMSecsSinceEpoch() + 400LL * 24 * 3600 * 1000);
    // This call is also the trigger: asking for the token is what notices the expiry and locks the
    // session, so it has to come before the check of isExpiredLock().
    EXPECT_FALSE(session().currentToken().has_value());
    ASSERT_TRUE(session().isExpiredLock());

    QuickProbe probe(app());
    open(probe, QStringLiteral("/en/login"));
    EXPECT_TRUE(probe.shows(QStringLiteral("signInExpiredNotice")));
    shoot(probe, "signin-expired");

    // Signing out ends the expired state while the page is open, and the notice must follow
    // without a reload.
    session().signOut();
    EXPECT_TRUE(probe.waitHidden(QStringLiteral("signInExpiredNotice")));
}
