// The new-vault wizard end to end in an offscreen window: the real core, the
// local services, the e-mail code read from their outbox. Each step is also
// written as a PNG (English and Arabic, dark and light, wide and narrow) into
// build/shots/wizard/ for a person to look at.
#include "app/app_scope.h"
#include "app/router/router.h"
#include "features/onboarding/new_vault_flow.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_scope.h"
#include "prefs/preferences.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/services_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::visibleByName;

namespace {

// Used both to set the device passphrase and to sign in afterwards, so the two have to stay the
// same text. It is 20 characters with capitals, digits and spaces.
const QString kPassphrase = QStringLiteral("Lantern orchard 2047");

// The fixture starts the application in SetUp but leaves the window to the test: each test creates
// probe itself, and the helpers below dereference it, so that has to come before the first of them
// is called.
class NewVaultUiTest : public test::ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        // Reduced motion goes into the options before the application starts. The first test
        // relies on it when it expects the phrase step's continue button to be enabled as soon as
        // the step is on show.
        start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    }

    // ---- driving ----

    bool shown(const char* name) { return visibleByName(probe->window()->contentItem(), QString::fromLatin1(name)); }
    // Waits for the item to appear, where shown() answers for this moment only. Ten seconds is the
    // default; steps such as making the phrase, sending the code or checking it pass 20'000.
    testing::AssertionResult waitShown(const char* name, int ms = 10'000)
    {
        return probe->waitShown(QString::fromLatin1(name), ms);
    }
    // Returns null when no visible item has the name, which the tests also use to prove that
    // something is gone. Callers that dereference the result directly need a waitShown or a
    // similar check first.
    QQuickItem* item(const QString& name) { return visibleByName(probe->window()->contentItem(), name); }
    QQuickItem* item(const char* name) { return item(QString::fromLatin1(name)); }

    // The ASSERT inside ends only this helper, not the test that called it. The waitShown that
    // usually follows in the test is what stops the run when a press did not happen.
    void press(const char* name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        // A step can be taller than the window, so the control is brought into view before the
        // click is sent to its position.
        probe->reveal(target);
        probe->click(target);
    }
    void typeInto(const QString& field, const QString& text) { probe->typeIntoField(item(field), text); }
    void typeInto(const char* field, const QString& text) { typeInto(QString::fromLatin1(field), text); }

    // Reaches the model behind the visible flow through its "wizard" property. It is null when the
    // flow is not on show or the property holds another type, so use it only while a wizard step
    // is displayed.
    NewVaultFlowModel* wizard()
    {
        QQuickItem* flow = item("newVaultFlow");
        return flow ? qobject_cast<NewVaultFlowModel*>(flow->property("wizard").value<QObject*>()) : nullptr;
    }
    // Hands out a reference to the controller's state; the tests copy the phrase out of it because
    // they still need the words in later steps.
    const OnboardingState& controllerState()
    {
        return app().feature<OnboardingScope>().onboardingController().state();
    }
    QString path() { return app().router().path(); }

    // ---- pictures ----

    void shoot(const QString& lang, const QString& step)
    {
        // Two themes times two widths make four pictures per step, named like
        // en-01-email-dark-1280.png. A step that runs past the window adds an -end picture for
        // each combination where it does.
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        const QSize sizes[] = {{1280, 900}, {700, 900}};
        for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
            // The theme change is awaited, so the pictures of this round are not taken while the
            // old theme is still set.
            test::await(app().themeModeController().set(mode));
            for (const QSize size : sizes) {
                probe->window()->resize(size);
                EXPECT_TRUE(probe->idle());
                // The picture begins at the top of the page even if an earlier press scrolled it
                // down. The second idle lets the new position be drawn before the grab.
                if (auto* flick = item("onboardingScroll"))
                    flick->setProperty("contentY", 0);
                EXPECT_TRUE(probe->idle());
                const QString name = QStringLiteral("%1/%2-%3-%4-%5")
                                         .arg(dir, lang, step, mode == ThemeMode::Dark ? "dark" : "light",
                                              QString::number(size.width()));
                EXPECT_TRUE(probe->grab().save(name + QStringLiteral(".png"))) << name.toStdString();
                // A step taller than the window: its end too.
                auto* flick = item("onboardingScroll");
                // The part of the page hidden below the view. With content 1300 high in a view of
                // 820 it is 480, and scrolling to 480 shows the last 820. An overhang of 40 or
                // less gets no second picture, and a page without the scroll view counts as 0.
                const qreal below = flick ? flick->property("contentHeight").toReal() - flick->height() : 0;
                if (below > 40) {
                    flick->setProperty("contentY", below);
                    EXPECT_TRUE(probe->idle());
                    EXPECT_TRUE(probe->grab().save(name + QStringLiteral("-end.png")));
                    flick->setProperty("contentY", 0);
                }
            }
        }
        // The loops end in the light theme at 700 wide. Going back to dark and 1280 by 900 means
        // the steps after a picture run in the same layout as if none had been taken.
        test::await(app().themeModeController().set(ThemeMode::Dark));
        probe->window()->resize(1280, 900);
        EXPECT_TRUE(probe->idle());
    }
};

} // namespace

// One long walk in which each step starts from the state the last one left. ASSERT guards what the
// next steps need, and EXPECT covers side checks that may fail without ending the walk.
TEST_F(NewVaultUiTest, ANewcomerGoesFromTheEmptyDeviceToTheConfirmation)
{
    // The millisecond clock makes the address a new one for each run, so services that still hold
    // earlier sign-ups do not already know it, and the code looked up later belongs to this run.
    const QString email = QStringLiteral("nadia.%1@example.org").arg(QDateTime::currentMSecsSinceEpoch());
    probe = std::make_unique<QuickProbe>(app());
    // The bare root has neither language nor page. On a device without a vault it has to end on
    // the onboarding path in English.
    app().router().go(QStringLiteral("/"));
    ASSERT_TRUE(waitShown("pathSelection"));
    EXPECT_EQ(path(), QStringLiteral("/en/onboarding"));

    // Back on the first step returns to the paths; a new start is empty.
    press("pathSetUp");
    ASSERT_TRUE(waitShown("wizardEmailStep"));
    typeInto("wizardEmailField", QStringLiteral("draft@example.org"));
    probe->click(item("onboardingBack"));
    ASSERT_TRUE(waitShown("pathSelection"));
    press("pathSetUp");
    ASSERT_TRUE(waitShown("wizardEmailStep"));
    EXPECT_EQ(wizard()->emailText(), QString());
    // The secret screen is there only around the steps that deal with the phrase: absent here,
    // present for display and verification, and gone again at the code step.
    EXPECT_EQ(item("newVaultSecretScreen"), nullptr);
    shoot(QStringLiteral("en"), QStringLiteral("01-email"));

    // There is no dot after the @, so the address is refused. The error is looked for at once with
    // shown(), without a wait, and the step must not move on.
    typeInto("wizardEmailField", QStringLiteral("nadia@example"));
    press("wizardEmailContinue");
    ASSERT_TRUE(shown("onboardingError"));
    EXPECT_TRUE(shown("wizardEmailStep"));
    typeInto("wizardEmailField", QStringLiteral(".org"));
    // Set on the model, this replaces whatever the field held. The spaces around the address are
    // deliberate: the code is later looked up under the plain address, so the step has to trim
    // before it sends.
    wizard()->setEmailText(QStringLiteral("  ") + email + QStringLiteral(" "));
    press("wizardEmailContinue");
    ASSERT_TRUE(waitShown("wizardNameStep"));
    shoot(QStringLiteral("en"), QStringLiteral("02-name"));
    typeInto("wizardNameField", QStringLiteral("Nadia Karim"));
    press("wizardNameContinue");

    ASSERT_TRUE(waitShown("wizardWelcomeW1"));
    shoot(QStringLiteral("en"), QStringLiteral("03-welcome-control"));
    press("wizardW1Continue");
    ASSERT_TRUE(waitShown("wizardWelcomeW2"));
    shoot(QStringLiteral("en"), QStringLiteral("04-welcome-sections"));
    press("wizardW2Continue");
    ASSERT_TRUE(waitShown("wizardWelcomeW3"));
    shoot(QStringLiteral("en"), QStringLiteral("05-welcome-delivery"));
    press("wizardW3Continue");
    ASSERT_TRUE(waitShown("wizardEduStep"));
    shoot(QStringLiteral("en"), QStringLiteral("06-education"));

    // The phrase: reduced motion lets the owner go on at once.
    press("wizardEduContinue");
    ASSERT_TRUE(waitShown("wizardDisplayStep", 20'000));
    ASSERT_TRUE(item("newVaultSecretScreen"));
    // If the state holds no phrase, the empty list makes the size check below fail cleanly instead
    // of throwing. The copy is used again for the clipboard and verification checks.
    const QStringList phrase = controllerState().phrase.value_or(QStringList());
    ASSERT_EQ(phrase.size(), 33);
    // Names count from zero, so wizardWordText4 is the fifth word, the same index as in the phrase
    // list.
    EXPECT_EQ(item("wizardWordText4")->property("text").toString(), phrase[4]);
    EXPECT_TRUE(item("wizardDisplayContinue")->isEnabled());
    shoot(QStringLiteral("en"), QStringLiteral("07-phrase"));

    // Covered while the application is in the background.
    scope->lifecycle->setState(Qt::ApplicationInactive);
    EXPECT_TRUE(probe->idle());
    EXPECT_TRUE(shown("secret-screen-obscure-cover"));
    scope->lifecycle->setState(Qt::ApplicationActive);
    EXPECT_TRUE(probe->idle());
    EXPECT_FALSE(shown("secret-screen-obscure-cover"));

    press("wizardCopyPhrase");
    // The clipboard must hold all 33 words in order, joined by single spaces and without numbers.
    EXPECT_EQ(scope->clipboard->text(), phrase.join(u' '));
    press("wizardToggleHidden");
    // The words are newly made for each run, yet the expected cover is a fixed six dots. It can
    // match only if the cover does not give away the length of the word.
    EXPECT_EQ(item("wizardWordText4")->property("text").toString(), QStringLiteral("••••••"));
    shoot(QStringLiteral("en"), QStringLiteral("07-phrase-hidden"));
    press("wizardToggleHidden");

    press("wizardDisplayContinue");
    ASSERT_TRUE(waitShown("wizardVerifyStep"));
    EXPECT_TRUE(item("newVaultSecretScreen"));
    // These are zero-based indexes into the phrase, one for each field. With positions 4, 17 and
    // 30, the middle field asks for phrase[17].
    const QList<int> positions = wizard()->verifyPositions();
    ASSERT_EQ(positions.size(), 3);
    // A wrong word first, then the right ones (in capitals, as typed on paper).
    typeInto("wizardWordField0", QStringLiteral("nope"));
    // Capitals must be accepted, so the comparison has to ignore case.
    typeInto("wizardWordField1", phrase[positions[1]].toUpper());
    typeInto("wizardWordField2", phrase[positions[2]]);
    // Filled fields are not enough: the button stays off until the confirmation row is pressed. It
    // then turns on although the first word is wrong, because the words are compared only when the
    // button is pressed.
    EXPECT_FALSE(item("wizardVerifyButton")->isEnabled());
    press("wizardConfirmRow");
    ASSERT_TRUE(item("wizardVerifyButton")->isEnabled());
    press("wizardVerifyButton");
    ASSERT_TRUE(probe->waitFor([&] { return shown("wizardVerifyError"); }));
    shoot(QStringLiteral("en"), QStringLiteral("08-verify-error"));
    // Replaces the wrong word through the model rather than typing into a field that already has
    // text. The other two words and the confirmation are kept, so only this one has to be
    // corrected.
    wizard()->setWordText(0, phrase[positions[0]]);
    press("wizardVerifyButton");
    ASSERT_TRUE(waitShown("wizardCodeStep", 20'000));
    EXPECT_EQ(item("newVaultSecretScreen"), nullptr);
    shoot(QStringLiteral("en"), QStringLiteral("09-code"));

    // Back on the code step explains why the phrase cannot change.
    probe->click(item("onboardingBack"));
    EXPECT_TRUE(shown("wizardCodeStep"));
    EXPECT_TRUE(shown("wizardLockedNotice"));
    shoot(QStringLiteral("en"), QStringLiteral("09-code-locked"));

    // A negative answer means no code was found for the address. The ASSERT stops here, before
    // such a number could be formatted and typed.
    const qint64 code = control->codeSentTo(email);
    ASSERT_GE(code, 0);
    // The code is held as a number, so its leading zeros are lost. Padding brings it back to six
    // digits: 4217 is typed as 004217.
    typeInto("wizardCodeField", QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')));
    // The notice about the fixed phrase has to survive typing in the code field.
    EXPECT_TRUE(shown("wizardLockedNotice"));
    press("wizardCodeVerify");
    ASSERT_TRUE(waitShown("secureDeviceStep", 20'000));

    // Back and the accepted code again: the step moves on without asking the service.
    const qint64 verifies = control->count(QStringLiteral("POST"), QStringLiteral("/api/v1/signup/verify"));
    probe->click(item("onboardingBack"));
    ASSERT_TRUE(waitShown("wizardCodeStep"));
    press("wizardCodeVerify");
    ASSERT_TRUE(waitShown("secureDeviceStep", 20'000));
    EXPECT_EQ(control->count(QStringLiteral("POST"), QStringLiteral("/api/v1/signup/verify")), verifies);

    // The device passphrase: no chip on this platform, the meter from the first character.
    EXPECT_FALSE(item("secureDeviceBiometricSwitch")->isEnabled());
    EXPECT_FALSE(shown("secureDeviceStrength"));
    shoot(QStringLiteral("en"), QStringLiteral("10-secure"));
    // The named item is the whole field, while typing needs the input inside it. Both fields call
    // that input onboardingFieldInput, so each is searched for within its own parent.
    QQuickItem* passphrase = visibleByName(item("secureDevicePassphrase"), QStringLiteral("onboardingFieldInput"));
    QQuickItem* confirmation = visibleByName(item("secureDeviceConfirmation"), QStringLiteral("onboardingFieldInput"));
    ASSERT_TRUE(passphrase && confirmation);
    probe->reveal(passphrase);
    // Six characters are enough to bring up the strength meter but not to be accepted, which the
    // error after the submit shows.
    probe->type(passphrase, QStringLiteral("short1"));
    EXPECT_TRUE(shown("secureDeviceStrength"));
    press("secureDeviceSubmit");
    ASSERT_TRUE(probe->waitFor([&] { return shown("secureDeviceError"); }));
    shoot(QStringLiteral("en"), QStringLiteral("10-secure-error"));
    // Setting the property replaces the short text instead of adding to it.
    item("secureDevicePassphrase")->setProperty("text", kPassphrase);
    item("secureDeviceConfirmation")->setProperty("text", kPassphrase);
    EXPECT_TRUE(probe->waitFor([&] { return !shown("secureDeviceError"); })) << "the error follows the fields: fixed, it goes";
    press("secureDeviceSubmit");
    ASSERT_TRUE(probe->waitFor([&] { return path() == QStringLiteral("/en/onboarding/done"); }, 20'000)) << path().toStdString();
    EXPECT_TRUE(controllerState().done);
    EXPECT_TRUE(app().feature<OnboardingScope>().isOnboarded());

    // The confirmation, the tour, and the vault, locked until the owner signs in.
    ASSERT_TRUE(waitShown("confirmationEnterButton"));
    probe->click(item("confirmationEnterButton"));
    ASSERT_TRUE(probe->waitFor([&] { return path() == QStringLiteral("/en/onboarding-carousel"); }));
    // The tour ends when the path changes, not after a known number of slides. The limit of eight
    // makes a tour that does not end fail at the check below instead of looping on.
    for (int slide = 0; slide < 8 && path() != QStringLiteral("/en/vault"); ++slide) {
        ASSERT_TRUE(waitShown("carouselNext"));
        probe->click(item("carouselNext"));
        EXPECT_TRUE(probe->idle());
    }
    ASSERT_EQ(path(), QStringLiteral("/en/vault"));
    ASSERT_TRUE(waitShown("vaultLockedView"));
    probe->click(item("vaultLockedSignIn"));
    ASSERT_TRUE(waitShown("signInPassphrase"));
    // Signing in with the same text proves that the passphrase set in the wizard is the one that
    // opens the vault.
    probe->type(visibleByName(item("signInPassphrase"), QStringLiteral("onboardingFieldInput")), kPassphrase);
    probe->click(item("signInUnlock"));
    ASSERT_TRUE(probe->waitFor([&] { return !app().feature<SessionScope>().session().isLocked(); }, 20'000));
    // Being unlocked is a state of the session, and the page follows it separately. Both the path
    // and the missing locked view are therefore waited for together.
    ASSERT_TRUE(probe->waitFor([&] { return path() == QStringLiteral("/en/vault") && !shown("vaultLockedView"); }))
        << path().toStdString();
    // Only the first name is shown: "Nadia Karim" was typed and "Nadia" is expected. The item is
    // checked for null each time because the card may not exist yet.
    ASSERT_TRUE(probe->waitFor([&] { return item("userName") && item("userName")->property("text") == "Nadia"; }))
        << (item("userName") ? item("userName")->property("text").toString().toStdString() : "no user card");
}

// Walks the same steps in Arabic as far as the confirmation, with the checks on where things stand
// on the page rather than on how each step behaves.
TEST_F(NewVaultUiTest, ArabicPagesAreMirroredAndThePhraseStillReadsLeftToRight)
{
    const QString email = QStringLiteral("salma.%1@example.org").arg(QDateTime::currentMSecsSinceEpoch());
    const QString ar = QStringLiteral("ar");
    probe = std::make_unique<QuickProbe>(app());
    app().router().go(QStringLiteral("/ar/onboarding"));
    ASSERT_TRUE(waitShown("pathSelection"));
    press("pathSetUp");
    ASSERT_TRUE(waitShown("wizardEmailStep"));
    shoot(ar, QStringLiteral("01-email"));
    typeInto("wizardEmailField", email);
    press("wizardEmailContinue");
    ASSERT_TRUE(waitShown("wizardNameStep"));
    typeInto("wizardNameField", QStringLiteral("سلمى"));
    shoot(ar, QStringLiteral("02-name"));
    press("wizardNameContinue");
    ASSERT_TRUE(waitShown("wizardWelcomeW1"));
    shoot(ar, QStringLiteral("03-welcome-control"));
    press("wizardW1Continue");
    ASSERT_TRUE(waitShown("wizardWelcomeW2"));
    // Four to a row, the first at the right edge.
    const qreal tile0 = item("wizardSectionTile0")->mapToScene({0, 0}).x();
    const qreal tile1 = item("wizardSectionTile1")->mapToScene({0, 0}).x();
    const qreal tile4 = item("wizardSectionTile4")->mapToScene({0, 0}).x();
    EXPECT_GT(tile0, tile1);
    EXPECT_EQ(tile4, tile0);
    shoot(ar, QStringLiteral("04-welcome-sections"));
    press("wizardW2Continue");
    ASSERT_TRUE(waitShown("wizardWelcomeW3"));
    shoot(ar, QStringLiteral("05-welcome-delivery"));
    press("wizardW3Continue");
    ASSERT_TRUE(waitShown("wizardEduStep"));
    shoot(ar, QStringLiteral("06-education"));
    press("wizardEduContinue");
    ASSERT_TRUE(waitShown("wizardDisplayStep", 20'000));
    // The phrase keeps its reading order: 1, 2, 3 from left to right.
    const qreal word0 = item("wizardWord0")->mapToScene({0, 0}).x();
    const qreal word1 = item("wizardWord1")->mapToScene({0, 0}).x();
    const qreal word2 = item("wizardWord2")->mapToScene({0, 0}).x();
    const qreal word3 = item("wizardWord3")->mapToScene({0, 0}).x();
    EXPECT_LT(word0, word1);
    EXPECT_LT(word1, word2);
    EXPECT_EQ(word3, word0);
    shoot(ar, QStringLiteral("07-phrase"));
    press("wizardDisplayContinue");
    ASSERT_TRUE(waitShown("wizardVerifyStep"));
    // The phrase is still in the controller's state at the verification step, so it can be read
    // here rather than while it was displayed.
    const QStringList phrase = controllerState().phrase.value_or(QStringList());
    const QList<int> positions = wizard()->verifyPositions();
    ASSERT_EQ(phrase.size(), 33);
    for (int i = 0; i < 3; ++i)
        typeInto(QStringLiteral("wizardWordField%1").arg(i), phrase[positions[i]]);
    press("wizardConfirmRow");
    shoot(ar, QStringLiteral("08-verify"));
    press("wizardVerifyButton");
    ASSERT_TRUE(waitShown("wizardCodeStep", 20'000));
    probe->click(item("onboardingBack"));
    ASSERT_TRUE(shown("wizardLockedNotice"));
    shoot(ar, QStringLiteral("09-code-locked"));
    typeInto("wizardCodeField", QStringLiteral("%1").arg(control->codeSentTo(email), 6, 10, QLatin1Char('0')));
    press("wizardCodeVerify");
    ASSERT_TRUE(waitShown("secureDeviceStep", 20'000));
    // Twelve plain letters with the confirmation left empty must be refused.
    item("secureDevicePassphrase")->setProperty("text", QStringLiteral("abcdefghijkl"));
    press("secureDeviceSubmit");
    ASSERT_TRUE(probe->waitFor([&] { return shown("secureDeviceError"); }));
    shoot(ar, QStringLiteral("10-secure-error"));
    item("secureDevicePassphrase")->setProperty("text", kPassphrase);
    item("secureDeviceConfirmation")->setProperty("text", kPassphrase);
    press("secureDeviceSubmit");
    ASSERT_TRUE(probe->waitFor([&] { return path() == QStringLiteral("/ar/onboarding/done"); }, 20'000))
        << path().toStdString();
}

// In a low window every page scrolls; a new path or step, forward or back,
// starts at the top instead of where the previous one was left.
TEST_F(NewVaultUiTest, EachPathAndStepOpensAtTheTopOfThePage)
{
    probe = std::make_unique<QuickProbe>(app());
    // At 420 high the steps do not fit, which gives each of the presses below something to scroll.
    // The size is set before the first page opens.
    probe->window()->resize(700, 420);
    app().router().go(QStringLiteral("/en/onboarding"));
    ASSERT_TRUE(waitShown("pathSelection"));
    EXPECT_TRUE(probe->idle());
    auto scrolled = [&] { return item("onboardingScroll")->property("contentY").toReal(); };
    // Scrolls the control up to the top of the view, then presses it.
    auto pressBelow = [&](const char* name) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        auto* flick = item("onboardingScroll");
        // The target is measured against the scrolled content, not the window, so its position
        // does not depend on how far the page is scrolled now.
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const qreal maxY = flick->property("contentHeight").toReal() - flick->height();
        // Leaves 8 pixels above the control and stays within the range of the page. With a range
        // of 540, a control at 500 scrolls to 492 and one at 700 stops at 540.
        flick->setProperty("contentY", std::clamp<qreal>(target->mapToItem(content, QPointF(0, 0)).y() - 8, 0, maxY));
        EXPECT_TRUE(probe->idle());
        // The later check for 0 would prove nothing if the page had never left the top, so the
        // press insists on a real scroll first.
        ASSERT_GT(scrolled(), 0) << name;
        probe->click(target);
    };
    // Back from the foot of a step, as a key press on the button would.
    auto backBelow = [&] {
        auto* flick = item("onboardingScroll");
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        EXPECT_TRUE(probe->idle());
        ASSERT_GT(scrolled(), 0);
        // Sends the button's signal directly. The page stays at its foot, as reaching for the
        // button with the mouse might not allow.
        QMetaObject::invokeMethod(item("onboardingBack"), "clicked");
    };

    pressBelow("pathSetUp");
    ASSERT_TRUE(waitShown("wizardEmailStep"));
    EXPECT_EQ(scrolled(), 0) << "email";
    typeInto("wizardEmailField", QStringLiteral("top@example.org"));
    pressBelow("wizardEmailContinue");
    ASSERT_TRUE(waitShown("wizardNameStep"));
    EXPECT_EQ(scrolled(), 0) << "name";
    typeInto("wizardNameField", QStringLiteral("Top"));
    pressBelow("wizardNameContinue");
    ASSERT_TRUE(waitShown("wizardWelcomeW1"));
    pressBelow("wizardW1Continue");
    ASSERT_TRUE(waitShown("wizardWelcomeW2"));
    EXPECT_EQ(scrolled(), 0) << "sections";
    // This test does not use shoot(), which creates the folder, and saving an image does not
    // create one.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/en-low-window-sections.png")));

    backBelow();
    ASSERT_TRUE(waitShown("wizardWelcomeW1"));
    EXPECT_EQ(scrolled(), 0) << "back to the first welcome";
    // These two steps back only lead to the email step; the next check of the position is on the
    // way from there to the paths.
    probe->click(item("onboardingBack"));
    ASSERT_TRUE(waitShown("wizardNameStep"));
    probe->click(item("onboardingBack"));
    ASSERT_TRUE(waitShown("wizardEmailStep"));
    backBelow();
    ASSERT_TRUE(waitShown("pathSelection"));
    EXPECT_EQ(scrolled(), 0) << "paths";

    // Recovery is another flow on the same scroll view, so it must not inherit the position of the
    // path page either.
    pressBelow("pathRecover");
    ASSERT_TRUE(waitShown("restoreFlow"));
    EXPECT_EQ(scrolled(), 0) << "recovery";
    EXPECT_TRUE(probe->grab().save(QStringLiteral(TAV_SHOTS_DIR "/en-low-window-recovery.png")));
}
