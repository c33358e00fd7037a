// The invitation acceptance page: its lookup and choice of view in C++, and
// on screen the form's errors, the quote block and the views by status.
#include "design/snack_messenger.h"
#include "features/inbox/inbox_pages.h"
#include "session/session_side.h"
#include "support.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

namespace {

// The test scope's clock stands at 2023-11-14T22:13:20Z.
const char* const kRecipients =
    R"([{"id":"r-1","scope":"personal","name":"Lina Haddad","email":"lina@example.org","created_at":"2023-01-01T00:00:00.000Z"},)"
    R"({"id":"r-2","scope":"personal","name":"Omar","created_at":"2023-01-01T00:00:00.000Z"}])";

// The token fills %1 twice, so "tok" also gives the id "i-tok". messageJson goes in as raw JSON:
// pass null or a string with its own quotes, since bare text would make the whole document
// invalid.
QString invitationJson(const QString& token, const QString& recipient, const QString& status, const QString& expiresAt,
                       const QString& messageJson = QStringLiteral("null"))
{
    return QStringLiteral(R"({"id":"i-%1","owner_id":"o-1","recipient_id":"%2","recipient_email":"lina@example.org",)"
                          R"("token":"%1","message":%5,"status":"%3","expires_at":"%4",)"
                          R"("created_at":"2023-01-01T00:00:00.000Z","last_action_at":"2023-01-01T00:00:00.000Z"})")
        .arg(token, recipient, status, expiresAt, messageJson);
}

QHash<QString, PreferenceStore::Value> docWith(const QStringList& invitations)
{
    // surfaceDocument takes a plain char pointer, so the joined array needs a named QByteArray
    // that lives until the call returns. No invitations at all gives "[]", still a valid array.
    const QByteArray list = ("[" + invitations.join(QLatin1Char(',')) + "]").toUtf8();
    return {{customerSurfaceKey, surfaceDocument(kRecipients, list.constData())}};
}

const QString kFuture = QStringLiteral("2030-01-01T00:00:00.000Z");
const QString kPast = QStringLiteral("2023-11-14T22:13:19.000Z");

// Names the view by the first of three items found visible. "invalid" therefore also tells that
// the other two are hidden, while "form" says nothing about the cards after it.
QString shownView(InboxPage& page)
{
    if (page.shows(QStringLiteral("inviteSignUpForm")))
        return QStringLiteral("form");
    if (page.shows(QStringLiteral("inviteReadyCard")))
        return QStringLiteral("ready");
    if (page.shows(QStringLiteral("inviteInvalidCard")))
        return QStringLiteral("invalid");
    return QStringLiteral("none");
}

struct Errors {
    QString name, password, confirmation;
};

Errors shownErrors(InboxPage& page)
{
    // Builds the object name from the field's, "inviteName" giving "inviteNameError". An item that
    // is not visible yields a null QString, which Qt compares equal to "", so the tables can write
    // "" for a field without an error.
    auto error = [&](const char* field) {
        QQuickItem* item = page.visible(QString::fromLatin1(field) + QStringLiteral("Error"));
        return item ? item->property("text").toString() : QString();
    };
    return {error("inviteName"), error("invitePassword"), error("inviteConfirm")};
}

} // namespace

TEST(InviteLookup, TheEmptyTokenMatchesNothingAndTheFirstExactMatchWins)
{
    // The first invitation has no token key at all; the other two carry the same token for
    // different recipients. Their empty expiry and creation times must not make the parser drop
    // them.
    TestScope t({{customerSurfaceKey,
                  surfaceDocument(kRecipients, R"([{"id":"i-0","owner_id":"o","recipient_id":"r-2","recipient_email":"x@y.z",)"
                                               R"("status":"sent","expires_at":"","created_at":"","last_action_at":""},)"
                                               R"({"id":"i-1","owner_id":"o","recipient_id":"r-1","recipient_email":"a@b.c","token":"Tok",)"
                                               R"("status":"sent","expires_at":"","created_at":"","last_action_at":""},)"
                                               R"({"id":"i-2","owner_id":"o","recipient_id":"r-2","recipient_email":"a@b.c","token":"Tok",)"
                                               R"("status":"sent","expires_at":"","created_at":"","last_action_at":""}])")}});
    const DemoSurfaceState& state = t.scope->feature<SurfaceScope>().demoSurface().state();
    ASSERT_EQ(state.recipientInvitations.size(), 3);
    // A missing token is read as an empty string. Without this the next check would prove little,
    // because only an invitation with an empty token could wrongly match an empty lookup.
    ASSERT_EQ(state.recipientInvitations[0]->token, QString());
    EXPECT_EQ(invitationByToken(state, QString()), std::nullopt);
    // The match keeps letter case and outer spaces: neither "tok" nor "Tok " finds "Tok".
    EXPECT_EQ(invitationByToken(state, QStringLiteral("tok")), std::nullopt);
    EXPECT_EQ(invitationByToken(state, QStringLiteral("Tok "))  , std::nullopt);
    const auto found = invitationByToken(state, QStringLiteral("Tok"));
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->id, QStringLiteral("i-1"));
}

TEST(InviteLookup, StatusAndExpiryChooseTheView)
{
    // Microseconds since the Unix epoch: 1,700,000,000 seconds is 2023-11-14T22:13:20Z, the moment
    // the closest expiry rows are set around.
    const std::int64_t now = 1'700'000'000'000'000;
    // An expiry counts as passed only when it lies before now: 22:13:19.999 closes the invitation,
    // while 22:13:20.000 exactly still opens the form. A registered invitation is ready whatever
    // its expiry. An empty or unreadable expiry sets no limit.
    struct Case {
        const char* status;
        const char* expiresAt;
        InviteView view;
    } cases[] = {
        {"sent", "2030-01-01T00:00:00.000Z", InviteView::SignUp},
        {"pending", "2030-01-01T00:00:00Z", InviteView::SignUp},
        {"registered", "2030-01-01T00:00:00.000Z", InviteView::Ready},
        {"registered", "2020-01-01T00:00:00.000Z", InviteView::Ready},
        {"revoked", "2030-01-01T00:00:00.000Z", InviteView::Invalid},
        {"expired", "2030-01-01T00:00:00.000Z", InviteView::Invalid},
        {"sent", "2023-11-14T22:13:19.999Z", InviteView::Invalid},
        {"sent", "2023-11-14T22:13:20.000Z", InviteView::SignUp},
        {"sent", "", InviteView::SignUp},
        {"sent", "next tuesday", InviteView::SignUp},
    };
    for (const Case& c : cases) {
        DemoRecipientInvitation invitation;
        invitation.status = QLatin1String(c.status);
        invitation.expiresAt = QLatin1String(c.expiresAt);
        EXPECT_EQ(inviteViewFor(invitation, now), c.view) << c.status << " " << c.expiresAt;
    }
    EXPECT_EQ(inviteViewFor(std::nullopt, now), InviteView::Invalid);
}

TEST(InviteAcceptPage, ErrorsShowAfterThePressAndStayUntilTheNext)
{
    InboxPage page(docWith({invitationJson("tok", "r-1", "sent", kFuture)}));
    page.go(QStringLiteral("/en/invite/tok"));
    ASSERT_EQ(shownView(page), "form");
    EXPECT_EQ(page.text(QStringLiteral("inviteEmailInput")), "lina@example.org");

    // Nothing before the first press, every field empty.
    Errors e = shownErrors(page);
    EXPECT_EQ(e.name + e.password + e.confirmation, QString());

    // The rows sit on the limits. A name of three spaces counts as empty; "1234567" is one
    // character short of 8, while "pass wor" is exactly 8 with its space. Passwords are compared
    // untrimmed, so "pass wor " and "pass wor" differ, and so do "  pass  " and "pass". An empty
    // confirmation is asked for even though it equals an empty password.
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* nameError;
        const char* passwordError;
        const char* confirmationError;
    } cases[] = {
        {"", "", "", "Please complete this field.", "Please complete this field.", "Please complete this field."},
        {"   ", "1234567", "1234567", "Please complete this field.", "Use at least 8 characters.", ""},
        {"Lina", "pass wor", "pass wor ", "", "", "The passwords do not match."},
        {"Lina", "  pass  ", "pass", "", "", "The passwords do not match."},
    };
    // One page serves all rows, so each press must also clear what the former one left: the
    // confirmation error of the first row has to be gone after the second.
    for (const Case& c : cases) {
        page.setText(QStringLiteral("inviteNameInput"), QString::fromUtf8(c.name));
        page.setText(QStringLiteral("invitePasswordInput"), QString::fromUtf8(c.password));
        page.setText(QStringLiteral("inviteConfirmInput"), QString::fromUtf8(c.confirmation));
        page.click(QStringLiteral("inviteSubmit"));
        e = shownErrors(page);
        EXPECT_EQ(e.name, c.nameError) << c.name << "|" << c.password << "|" << c.confirmation;
        EXPECT_EQ(e.password, c.passwordError) << c.password;
        EXPECT_EQ(e.confirmation, c.confirmationError) << c.confirmation;
    }
    EXPECT_EQ(page.router().location(), "/en/invite/tok");

    // Correcting the confirmation keeps its error until the next press.
    page.probe.type(page.visible(QStringLiteral("inviteConfirmInput")), QStringLiteral("x"));
    // The last row left "  pass  " as the password, so this value makes the pair match; the old
    // message has to stay because the check runs on the press, not on editing.
    page.setText(QStringLiteral("inviteConfirmInput"), QStringLiteral("  pass  "));
    EXPECT_EQ(shownErrors(page).confirmation, "The passwords do not match.");
    // Nothing was written while the form had errors.
    const DemoSurfaceState& state = page.t.scope->feature<SurfaceScope>().demoSurface().state();
    // Four presses with errors must leave the invitation open, tell the owner nothing and set no
    // session side; otherwise a failed form could use up the link.
    EXPECT_EQ(state.recipientInvitations[0]->status, QStringLiteral("sent"));
    EXPECT_TRUE(state.ownerNotifications.isEmpty());
    EXPECT_EQ(page.stored(sessionSideKey), std::nullopt);

    // Obscured inputs: "•" and no suggestions.
    QQuickItem* password = page.visible(QStringLiteral("invitePasswordInput"));
    EXPECT_EQ(password->property("passwordCharacter").toString(), QStringLiteral("•"));
    // The hints are bit flags, so each is tested with a mask and others may be set too.
    // ImhSensitiveData asks the input method not to keep the typed text in its dictionaries.
    const int hints = password->property("inputMethodHints").toInt();
    EXPECT_TRUE(hints & Qt::ImhNoPredictiveText);
    EXPECT_TRUE(hints & Qt::ImhSensitiveData);
}

TEST(InviteAcceptPage, TheQuoteBlockShowsOnlyAMessageWithText)
{
    // A message of spaces alone counts as none. The known demo sentence is shown in the page's
    // language, and the French row finds it despite the spaces around it. Other text keeps its
    // outer spaces and its tags as written. The page adds the curly quotes itself, in French as
    // well.
    struct Case {
        const char* locale;
        const char* messageJson;
        const char* quote; // nullptr: no quote block
    } cases[] = {
        {"en", "null", nullptr},
        {"en", R"("   ")", nullptr},
        {"en", R"("I want you to know I have set you up as my executor on Testavia. Please accept when you can.")",
         "\u201CI want you to know I have set you up as my executor on Testavia. Please accept when you can.\u201D"},
        {"fr", R"(" I want you to know I have set you up as my executor on Testavia. Please accept when you can. ")",
         "\u201CJe tiens à te dire que je t'ai désigné comme exécuteur testamentaire sur Testavia. Merci d'accepter dès que tu peux.\u201D"},
        {"en", R"("  See you <b>soon</b>  ")", "\u201C  See you <b>soon</b>  \u201D"},
    };
    for (const Case& c : cases) {
        InboxPage page(docWith({invitationJson("tok", "r-1", "sent", kFuture, QString::fromUtf8(c.messageJson))}));
        page.go(QStringLiteral("/%1/invite/tok").arg(QLatin1String(c.locale)));
        // Without the form on screen a missing quote block would prove nothing, so the view is
        // checked first and the test stops if it is another one.
        ASSERT_EQ(shownView(page), "form") << c.messageJson;
        if (!c.quote) {
            EXPECT_FALSE(page.shows(QStringLiteral("inviteQuote"))) << c.messageJson;
        } else {
            EXPECT_TRUE(page.shows(QStringLiteral("inviteQuote"))) << c.messageJson;
            EXPECT_EQ(page.text(QStringLiteral("inviteQuoteText")), QString::fromUtf8(c.quote));
        }
    }
}

TEST(InviteAcceptPage, TheStatusChoosesTheView)
{
    // The rules of inviteViewFor, now through the router and the stored document. The "unknown
    // token" row stores "other" while the page opens "tok"; only the lookup can make it invalid,
    // since its status and expiry would give the form.
    struct Case {
        const char* name;
        QStringList invitations;
        const char* view;
    } cases[] = {
        {"sent", {invitationJson("tok", "r-1", "sent", kFuture)}, "form"},
        {"registered", {invitationJson("tok", "r-1", "registered", kFuture)}, "ready"},
        {"revoked", {invitationJson("tok", "r-1", "revoked", kFuture)}, "invalid"},
        {"expired", {invitationJson("tok", "r-1", "expired", kFuture)}, "invalid"},
        {"unknown token", {invitationJson("other", "r-1", "sent", kFuture)}, "invalid"},
        {"expired by time", {invitationJson("tok", "r-1", "sent", kPast)}, "invalid"},
        {"registered and expired by time", {invitationJson("tok", "r-1", "registered", kPast)}, "ready"},
        {"empty expiry", {invitationJson("tok", "r-1", "sent", QString())}, "form"},
        {"unreadable expiry", {invitationJson("tok", "r-1", "sent", QStringLiteral("soon"))}, "form"},
    };
    for (const Case& c : cases) {
        InboxPage page(docWith(c.invitations));
        page.go(QStringLiteral("/en/invite/tok"));
        EXPECT_EQ(shownView(page), c.view) << c.name;
    }
}

TEST(InviteAcceptPage, AnotherInvitationOfTheRecipientRegisteredShowsReady)
{
    InboxPage page(docWith({invitationJson("old", "r-1", "sent", kFuture), invitationJson("tok", "r-1", "sent", kFuture)}));
    page.go(QStringLiteral("/en/invite/tok"));
    ASSERT_EQ(shownView(page), "form");
    // Registration through the other link marks every invitation of r-1; the open page follows the store.
    page.t.scope->feature<SurfaceScope>().demoSurface().simulateRecipientRegistration(QStringLiteral("r-1"));
    // No new navigation happens here; letting the page go idle is enough for the view to change
    // from form to ready.
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(shownView(page), "ready");
    EXPECT_EQ(page.text(QStringLiteral("inviteReadyOpen")), "Open my inbox");
}

TEST(InviteAcceptPage, AnInvitationExpiredByTimeWritesNothing)
{
    // Stored sealed, as this version stores it: an earlier build's clear one
    // would be rewritten sealed once read.
    QHash<QString, PreferenceStore::Value> prefs = docWith({invitationJson("tok", "r-1", "sent", kPast)});
    prefs[customerSurfaceKey] = test::await(
        sealValue(std::make_shared<MemorySealer>(), customerSurfaceKey, std::get<QString>(prefs[customerSurfaceKey])));
    InboxPage page(prefs);
    // Taken before the link is opened, and stored() first lets pending writes land, so a
    // difference at the end would come from the visit itself.
    const std::optional<QString> before = page.stored(customerSurfaceKey);
    page.go(QStringLiteral("/en/invite/tok"));
    EXPECT_EQ(shownView(page), "invalid");
    EXPECT_FALSE(page.shows(QStringLiteral("inviteSubmit")));
    EXPECT_FALSE(page.shows(QStringLiteral("inviteReadyOpen")));
    EXPECT_EQ(page.stored(customerSurfaceKey), before);
    EXPECT_EQ(page.stored(sessionSideKey), std::nullopt);

    // The page is not a dead end: its one way on is the start page (onboarding, on a device without a vault).
    EXPECT_EQ(page.text(QStringLiteral("inviteInvalidStart")), "Go to the start page");
    page.click(QStringLiteral("inviteInvalidStart"));
    EXPECT_TRUE(page.probe.waitFor([&] { return page.router().location() == u"/en/onboarding"; }))
        << page.router().location().toStdString();
}

// As a new invitee would: open the link, fill the form, land in the inbox,
// open the link again, sign out from the banner.
TEST(InviteAcceptPage, SigningUpRegistersTheRecipientAndOpensTheInbox)
{
    InboxPage page(docWith({invitationJson("tok", "r-1", "sent", kFuture)}));
    SnackMessenger& snacks = page.t.scope->registry().get<SnackMessenger>();
    QStringList notices;
    QObject::connect(&snacks, &SnackMessenger::changed, &snacks, [&] {
        // A change that leaves no snack on screen adds nothing, so a notice going away is not
        // counted as another.
        if (snacks.showing())
            notices.append(snacks.current().title);
    });
    page.go(QStringLiteral("/en/invite/tok"));
    // A name unlike the stored "Lina Haddad", so that the greeting and the searches below can tell
    // which of the two was used.
    page.probe.type(page.visible(QStringLiteral("inviteNameInput")), QStringLiteral("Typed Name"));
    page.probe.type(page.visible(QStringLiteral("invitePasswordInput")), QStringLiteral("correct horse"));
    page.probe.type(page.visible(QStringLiteral("inviteConfirmInput")), QStringLiteral("correct horse"));
    page.click(QStringLiteral("inviteSubmit"));
    EXPECT_EQ(page.router().location(), "/en/inbox");
    EXPECT_TRUE(page.probe.idle());
    // The greeting takes the stored name's first word, not the typed one.
    EXPECT_EQ(page.text(QStringLiteral("inboxHomeGreeting")), "Welcome, Lina.");
    // Runs the test clock through five full display times, with no real waiting. A further notice
    // queued behind the first would get its turn and be recorded, so the one-element list also
    // rules out a duplicate.
    for (int i = 0; i < 5; ++i)
        page.t.clock->advanceMs(SnackMessenger::kSnackShowFor.count());
    EXPECT_EQ(notices, QStringList{"Lina Haddad has registered as your beneficiary"});

    DemoSurfaceController& store = page.t.scope->feature<SurfaceScope>().demoSurface();
    EXPECT_EQ(store.state().recipientInvitations[0]->status, QStringLiteral("registered"));
    EXPECT_EQ(store.state().activeBeneficiaryViewerId, QStringLiteral("r-1"));
    ASSERT_EQ(store.state().ownerNotifications.size(), 1);
    EXPECT_EQ(store.state().ownerNotifications[0]->type, QStringLiteral("beneficiary_registered"));
    EXPECT_TRUE(store.state().ownerNotifications[0]->read);
    EXPECT_EQ(page.stored(sessionSideKey), QStringLiteral("beneficiary"));
    // Neither the typed name nor the password reached the store or the preferences.
    const QStringList keys = page.t.reopen()->keys();
    for (const QString& key : keys) {
        // reopen() reads the preferences as a new run would. A key with no text gives an empty
        // string, which passes both searches.
        const QString value = page.t.reopen()->getString(key).value_or(QString());
        EXPECT_FALSE(value.contains(QStringLiteral("Typed Name"))) << key.toStdString();
        EXPECT_FALSE(value.contains(QStringLiteral("correct horse"))) << key.toStdString();
    }
    EXPECT_EQ(store.state().recipients[0]->name, QStringLiteral("Lina Haddad"));

    // The link opened again shows the ready card, whose button opens the inbox.
    page.go(QStringLiteral("/en/invite/tok"));
    EXPECT_EQ(shownView(page), "ready");
    page.click(QStringLiteral("inviteReadyOpen"));
    EXPECT_EQ(page.router().location(), "/en/inbox");
    EXPECT_TRUE(page.probe.idle());
    // Still one notice: the second visit opened the inbox without registering the recipient again.
    EXPECT_EQ(notices.size(), 1);

    page.click(QStringLiteral("inboxMenuButton"));
    page.click(QStringLiteral("inboxMenu_signOut"));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(page.router().location(), "/en/onboarding");
    page.go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(page.shows(QStringLiteral("vaultLockedView")));
}

// Pictures of the sign-up form after a press with errors, which no route
// alone shows: build/shots/inbox/.
TEST(InviteAcceptPictures, FormWithErrors)
{
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it is already there.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    // Two sizes, two themes and two languages make 8 pictures, with Arabic as the right-to-left
    // language.
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const char* theme : {"dark", "light"}) {
            for (const char* locale : {"en", "ar"}) {
                QHash<QString, PreferenceStore::Value> prefs = docWith({invitationJson(
                    "tok", "r-1", "sent", kFuture,
                    QStringLiteral(R"("I want you to know I have set you up as my executor on Testavia. Please accept when you can.")"))});
                prefs.insert(PrefKeys::themeMode, QString::fromLatin1(theme));
                InboxPage page(prefs, size);
                // InboxPage sets the locale preference to English for every run, so the Arabic
                // pictures depend on the language in the address.
                page.go(QStringLiteral("/%1/invite/tok").arg(QLatin1String(locale)));
                // The name stays empty, "short" has 5 of the 8 characters needed and "shorter"
                // differs from it, which gives every field a reason to fail.
                page.setText(QStringLiteral("invitePasswordInput"), QStringLiteral("short"));
                page.setText(QStringLiteral("inviteConfirmInput"), QStringLiteral("shorter"));
                page.click(QStringLiteral("inviteSubmit"));
                // Every loop value goes into the name, or later pictures would overwrite earlier
                // ones: for example invite_errors_ar_700x900_dark.png.
                const QString path = QStringLiteral(TAV_SHOTS_DIR "/invite_errors_%1_%2x%3_%4.png")
                                         .arg(QLatin1String(locale))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(QLatin1String(theme));
                EXPECT_TRUE(page.probe.grab().save(path)) << path.toStdString();
            }
        }
    }
}
