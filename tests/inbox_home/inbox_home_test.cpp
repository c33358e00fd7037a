/*
 * Checks the inbox home page on two levels. The first tests call the text functions directly with
 * literal input. The page tests build an InboxApp from stored preference values, move it to a
 * route, click items and read texts back by object name, so seeded state has to be in place before
 * the app is made and a route entered before anything is looked up. Services such as the witness
 * votes, the vault session and the clock are reached through the app's own scope, so a change made
 * there shows on the page under test. The last test saves pictures and compares them with nothing.
 */
#include "support.h"

#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "core/async_value.h"
#include "features/inbox/inbox_home.h"
#include "features/inbox/inbox_scope.h"
#include "features/lifecycle/lifecycle_scope.h"
#include "features/onboarding/onboarding_api.h"
#include "features/onboarding/onboarding_store.h"
#include "features/onboarding/profile_info.h"
#include "session/owner_key_material.h"
#include "session/pii_envelope.h"
#include "session/session_scope.h"
#include "session/session_side.h"
#include "session/vault_session.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimeZone>

using namespace tav;
using namespace tav::test;

namespace {

// Milliseconds in a day: 24 * 60 * 60 * 1000. The type is 64 bits wide because 365 days come to
// 31,536,000,000 ms, more than a 32-bit integer holds.
constexpr std::int64_t kDay = 86'400'000;

// ---- the rules in C++ ----

TEST(InboxText, HumanizedKeys)
{
    // An underscore, or a capital after a small letter or digit, starts a new word, while a run of
    // capitals such as "ABC" stays whole. Only the first letter is raised, so "_bank_name_" loses
    // its outer underscores and becomes "Bank name", whereas "accountNumber" keeps the capital it
    // already had. A key with nothing but underscores has no words left and comes back unchanged.
    const struct {
        const char* key;
        const char* caption;
    } cases[] = {
        {"accountNumber", "Account Number"}, {"iban_2", "Iban 2"}, {"___", "___"},
        {"x9Y", "X9 Y"},                      {"ABC", "ABC"},      {"_bank_name_", "Bank name"},
    };
    // A failed row does not stop the loop, and the streamed key tells which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(humanizeKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.caption)) << c.key;
}

TEST(InboxText, InitialsOfTheFirstTwoNonEmptyPieces)
{
    // The double space in the first row makes an empty piece, which is skipped and not counted as
    // the second one. A third name adds nothing, and a name without any piece gives the middle
    // dot.
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"Ann  Lee", "AL"}, {"Ann", "A"}, {"", "·"}, {"   ", "·"}, {"mary ann lee", "MA"}, {"Your benefactor", "YB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(personInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

TEST(InboxText, GreetingNameIsTheTextBeforeTheFirstSpace)
{
    EXPECT_EQ(greetingFirstName(QStringLiteral("Mary Ann Lee")), QStringLiteral("Mary"));
    // The text is not trimmed first, so a leading space yields an empty name. The page then greets
    // without a name, as the " Ann Lee" row of the greeting test shows.
    EXPECT_EQ(greetingFirstName(QStringLiteral(" Ann Lee")), QString());
    EXPECT_EQ(greetingFirstName(QStringLiteral("Cher")), QStringLiteral("Cher"));
}

TEST(InboxText, InvitationDateInTheLongFormOfEachLanguage)
{
    // The same day in local time wherever the clock is between UTC-10 and UTC+13.
    const QString iso = QStringLiteral("2025-03-05T10:00:00.000Z");
    EXPECT_EQ(longInviteDate(iso, QStringLiteral("en")), QStringLiteral("March 5, 2025"));
    EXPECT_EQ(longInviteDate(iso, QStringLiteral("fr")), QStringLiteral("5 mars 2025"));
    EXPECT_EQ(longInviteDate(iso, QStringLiteral("es")), QStringLiteral("5 de marzo de 2025"));
    // Arabic changes the digits as well as the month name.
    EXPECT_EQ(longInviteDate(iso, QStringLiteral("ar")), QStringLiteral("٥ مارس ٢٠٢٥"));
    // Text that cannot be read as a date is returned as it stands, and an empty text stays empty,
    // so the function has no failure result to handle.
    EXPECT_EQ(longInviteDate(QStringLiteral("soon"), QStringLiteral("en")), QStringLiteral("soon"));
    EXPECT_EQ(longInviteDate(QString(), QStringLiteral("en")), QString());
}

TEST(InboxText, InvitationDateIsTheLocalDay)
{
    // TZ belongs to the whole process, so its old value is kept here and put back at the end.
    // Otherwise the tests that follow would run in this zone.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Pacific/Kiritimati"); // UTC+14
    // Makes the C library read TZ again; changing the variable alone need not reach a zone that is
    // already loaded.
    tzset();
    // 10:00 UTC plus 14 hours is 24:00, the first moment of March 6. One hour less of offset would
    // still give March 5.
    EXPECT_EQ(longInviteDate(QStringLiteral("2025-03-05T10:00:00.000Z"), QStringLiteral("en")),
              QStringLiteral("March 6, 2025"));
    // An unset variable reads as an empty array. It is removed again rather than set to an empty
    // text, which is a different setting.
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(InboxText, DetailsKeepTheMapOrderAndLeaveOutBlanks)
{
    // Null, the empty text and text of white space alone all count as blank, so an entry can hold
    // four keys and still have no details.
    const FreeJson blanks(OrderedJson::parse(R"({"a": null, "b": "", "c": "   ", "d": "\t"})"));
    EXPECT_TRUE(entryDetails(blanks).isEmpty());

    // The keys are deliberately out of alphabetical order: QJsonObject would sort them,
    // OrderedJson keeps them as written.
    const FreeJson mixed(OrderedJson::parse(R"({"zeta": "z", "count": 42, "ratio": 2.5, "active": false,
                                                "gone": null, "list": [1, "x"], "accountNumber": " 007 "})"));
    // Zero-like values are not blanks: false stays in the list, and only the null "gone" drops
    // out. White space decides whether a text is blank but is not cut from the value, so " 007 "
    // keeps both its spaces and its zeros. A list is shown as compact JSON.
    const QList<EntryDetail> expected{
        {QStringLiteral("Zeta"), QStringLiteral("z")},
        {QStringLiteral("Count"), QStringLiteral("42")},
        {QStringLiteral("Ratio"), QStringLiteral("2.5")},
        {QStringLiteral("Active"), QStringLiteral("false")},
        {QStringLiteral("List"), QStringLiteral("[1,\"x\"]")},
        {QStringLiteral("Account Number"), QStringLiteral(" 007 ")},
    };
    EXPECT_EQ(entryDetails(mixed), expected);
}

TEST(InboxText, OwnerNameOnlyFromALoadedNonBlankProfile)
{
    using Profile = AsyncValue<std::optional<ProfileInfo>>;
    // Padded on both sides, so that the first expectation shows the name is trimmed as well as
    // found.
    ProfileInfo named;
    named.displayName = QStringLiteral("  Jo ");
    ProfileInfo blank;
    blank.displayName = QStringLiteral("   ");
    EXPECT_EQ(ownerDisplayName(Profile::data(named)), QStringLiteral("Jo"));
    EXPECT_EQ(ownerDisplayName(Profile::data(blank)), std::nullopt);
    EXPECT_EQ(ownerDisplayName(Profile::data(ProfileInfo{})), std::nullopt);
    // A load that succeeded but found no profile, as distinct from a profile whose name is blank.
    // Both give no name.
    EXPECT_EQ(ownerDisplayName(Profile::data(std::nullopt)), std::nullopt);
    EXPECT_EQ(ownerDisplayName(Profile::loading()), std::nullopt);
    EXPECT_EQ(ownerDisplayName(Profile::error(QStringLiteral("no profile"))), std::nullopt);
    // A failure after a successful load also gives no name, even though the value it started from
    // held one.
    EXPECT_EQ(ownerDisplayName(Profile::data(named).failed(QStringLiteral("again"))), std::nullopt);
}

TEST(InboxText, WelcomeCardHiddenOnlyBeforeAStoredDecimalTime)
{
    // A fixed time instead of the real clock, so that the rows one millisecond to either side of
    // it stay exact.
    const std::int64_t now = 1'700'000'000'000;
    // The card is hidden only while now is less than the stored time; at the stored time itself it
    // shows again. Text that is no number shows the card, and so does the long run of nines: it
    // does not fit in 64 bits and counts as no time, not as one far in the future.
    const struct {
        std::optional<QString> stored;
        bool hidden;
    } cases[] = {
        {std::nullopt, false},
        {QString::number(now + 1), true},
        {QString::number(now), false},
        {QString::number(now - 1), false},
        {QStringLiteral("tomorrow"), false},
        {QStringLiteral("1.7e12"), false},
        {QString(), false},
        {QStringLiteral("99999999999999999999999"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(welcomeCardHidden(c.stored, now), c.hidden) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
}

// ---- the page ----

TEST(InboxHome, WithoutAViewerShowsTheEmptyState)
{
    // No stored preferences at all, so there is neither a viewer nor an invitation.
    InboxApp app({}, {1280, 1600});
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_EQ(app.text(QStringLiteral("inboxHomeGreeting")), QStringLiteral("Welcome to your inbox."));
    EXPECT_EQ(app.text(QStringLiteral("inboxHomeStatus")),
              QStringLiteral("Once someone adds you as a beneficiary, you will see them here."));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxEmptyBox")));
    // The report row needs an owner to report on, and the confirm row an open request; with
    // neither, both stay away while the account box and the welcome card remain.
    EXPECT_FALSE(app.shows(QStringLiteral("inboxReportPassing")));
    EXPECT_FALSE(app.shows(QStringLiteral("inboxConfirmPassing")));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxAccountBox")));
    EXPECT_TRUE(app.shows(QStringLiteral("welcomeViralCard")));
    // The same middle dot that personInitials gives for a blank name, here next to a fixed
    // caption.
    EXPECT_EQ(app.text(QStringLiteral("inboxMenuInitials")), QStringLiteral("·"));
    EXPECT_EQ(app.text(QStringLiteral("inboxMenuName")), QStringLiteral("Account"));
}

TEST(InboxHome, AViewerIdWithoutItsRecipientCountsAsNoViewer)
{
    QJsonObject state = invitedBy(QStringLiteral("Mary Lee"), 1);
    // Replaces the recipients with an empty list and leaves the rest of the state alone, so the
    // viewer id now points to nobody. The page must fall back to the greeting without a viewer
    // instead of failing on the lookup.
    state.insert(QStringLiteral("recipients"), QJsonArray{});
    InboxApp app(withSurface(state));
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_EQ(app.text(QStringLiteral("inboxHomeGreeting")), QStringLiteral("Welcome to your inbox."));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxEmptyBox")));
}

TEST(InboxHome, GreetingAndStatusByViewerAndOwnerCount)
{
    // The name picks the greeting and the number of owners picks the wording: 1 gives "1 vault", 2
    // and 3 give "vaults". The first row has a leading space, so its first name is empty and the
    // nameless greeting appears although there is a viewer.
    const struct {
        const char* name;
        int owners;
        const char* greeting;
        const char* status;
    } cases[] = {
        {" Ann Lee", 1, "Welcome to your inbox.", "You are currently a beneficiary on 1 vault."},
        {"Mary Ann Lee", 3, "Welcome, Mary.", "You are currently a beneficiary on 3 vaults."},
        {"Mary", 2, "Welcome, Mary.", "You are currently a beneficiary on 2 vaults."},
    };
    for (const auto& c : cases) {
        // A new app for each row, so no card or greeting is carried over from the row before.
        InboxApp app(withSurface(invitedBy(QString::fromUtf8(c.name), c.owners)), {1280, 2600});
        app.go(QStringLiteral("/en/inbox"));
        EXPECT_EQ(app.text(QStringLiteral("inboxHomeGreeting")), QString::fromUtf8(c.greeting)) << c.name;
        EXPECT_EQ(app.text(QStringLiteral("inboxHomeStatus")), QString::fromUtf8(c.status)) << c.name;
        EXPECT_FALSE(app.shows(QStringLiteral("inboxEmptyBox")));
        EXPECT_TRUE(app.shows(QStringLiteral("inboxReportPassing")));
        // The owners are numbered from 0: with three owners the cards owner-0, owner-1 and owner-2
        // must all show.
        for (int i = 0; i < c.owners; ++i)
            EXPECT_TRUE(app.shows(QStringLiteral("ownerCard_owner-%1").arg(i))) << c.name << " card " << i;
    }
}

TEST(InboxHome, EachOwnerCardListsOnlyItsOwnEntries)
{
    InboxApp app(fixture(QStringLiteral("inbox_two_owners.json")), {1280, 2600});
    app.go(QStringLiteral("/en/inbox"));
    QQuickItem* a = app.visible(QStringLiteral("ownerCard_owner-a"));
    QQuickItem* b = app.visible(QStringLiteral("ownerCard_owner-b"));
    // Both cards are dereferenced below, so the test has to stop here if either is absent.
    ASSERT_TRUE(a && b);
    // Newest invitation first.
    EXPECT_LT(a->mapToScene({0, 0}).y(), b->mapToScene({0, 0}).y());
    // The search starts at the card and not at the window. The cards use the same names for their
    // inner items, so a search of the whole page could find the other owner's text.
    EXPECT_TRUE(visibleByName(a, QStringLiteral("deliveredEntry_ent-will")));
    EXPECT_TRUE(visibleByName(a, QStringLiteral("deliveredEntry_ent-bank")));
    EXPECT_FALSE(visibleByName(a, QStringLiteral("deliveredEntry_ent-letter")));
    EXPECT_EQ(visibleByName(a, QStringLiteral("deliveredCount"))->property("text").toString(), QStringLiteral("2"));
    EXPECT_TRUE(visibleByName(b, QStringLiteral("deliveredEntry_ent-letter")));
    EXPECT_FALSE(visibleByName(b, QStringLiteral("deliveredEntry_ent-will")));
    EXPECT_FALSE(visibleByName(b, QStringLiteral("deliveredEntry_ent-other")));
    // A count pill even for one entry.
    EXPECT_EQ(visibleByName(b, QStringLiteral("deliveredCount"))->property("text").toString(), QStringLiteral("1"));

    // The session is locked, so no profile: the fallback owner name.
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardName"))->property("text").toString(),
              QStringLiteral("Your benefactor"));
    // Taken from the fallback name "Your benefactor", so they agree with the name shown beside
    // them.
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardInitials"))->property("text").toString(), QStringLiteral("YB"));
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardRelationship"))->property("text").toString(),
              QStringLiteral("Daughter"));
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardDate"))->property("text").toString(),
              QStringLiteral("March 5, 2025"));
    // The stored default message in the page's language; another as written, as plain text.
    EXPECT_EQ(visibleByName(b, QStringLiteral("ownerCardMessage"))->property("text").toString(),
              QStringLiteral("\u201CMary, everything I kept for you is here. <b>Love</b>, Aunt Jo\u201D"));
    // With plain text the <b> in the message stays visible as characters. A rich text format would
    // read a stored message as markup.
    EXPECT_EQ(visibleByName(b, QStringLiteral("ownerCardMessage"))->property("textFormat").toInt(), Qt::PlainText);
}

TEST(InboxHome, DefaultMessageAndDateFollowTheLanguage)
{
    // The same stored state as in the English test. Only the language part of the route differs,
    // and the message, date and relationship must all follow it.
    InboxApp app(fixture(QStringLiteral("inbox_two_owners.json")), {1280, 2600});
    app.go(QStringLiteral("/fr/inbox"));
    QQuickItem* a = app.visible(QStringLiteral("ownerCard_owner-a"));
    ASSERT_TRUE(a);
    // One word is enough to tell the French default message from the stored English text.
    EXPECT_TRUE(visibleByName(a, QStringLiteral("ownerCardMessage"))->property("text").toString().contains(u"exécuteur"));
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardDate"))->property("text").toString(), QStringLiteral("5 mars 2025"));
    EXPECT_EQ(visibleByName(a, QStringLiteral("ownerCardRelationship"))->property("text").toString(), QStringLiteral("Fille"));
}

TEST(InboxHome, ArabicMirrorsThePage)
{
    InboxApp app(fixture(QStringLiteral("inbox_two_owners.json")), {1280, 2600});
    app.go(QStringLiteral("/ar/inbox"));
    // Positions are compared in scene coordinates, because the items have different parents.
    // Neither helper checks for null, so they work only for items that are visible on the page.
    const auto left = [&](const char* name) { return app.visible(QString::fromLatin1(name))->mapToScene({0, 0}).x(); };
    const auto right = [&](const char* name) {
        QQuickItem* item = app.visible(QString::fromLatin1(name));
        return item->mapToScene({item->width(), 0}).x();
    };
    // The account menu at the start of the row is on the left; the initials
    // square of a card at its right end, the title to its left.
    EXPECT_LT(right("inboxMenuButton"), left("inboxBannerEyebrow"));
    // A right edge before the other's left edge means that the two do not overlap either, not
    // merely that their order is reversed.
    EXPECT_LT(right("ownerCardName"), left("ownerCardInitials"));
    // Arabic has a dual form, so for two vaults the sentence carries no digit.
    EXPECT_EQ(app.text(QStringLiteral("inboxHomeStatus")), QStringLiteral("أنت حاليًا مستفيد في خزنتين."));
}

TEST(InboxHome, AnEntryOpensToItsDetailsInTheirOrder)
{
    QJsonObject state = invitedBy(QStringLiteral("Mary"), 1);
    QJsonObject data;
    // Its two fields are a null and two spaces. Both are blank to entryDetails, so the entry has
    // data and still nothing to list.
    state.insert(QStringLiteral("vaultEntries"),
                 QJsonArray{entry(QStringLiteral("e-blank"), QStringLiteral("owner-0"), QStringLiteral("Blank"),
                                  QJsonObject{{QStringLiteral("a"), QJsonValue::Null}, {QStringLiteral("b"), QStringLiteral("  ")}},
                                  kViewer)});
    InboxApp app(withSurface(state), {1280, 2600});
    app.go(QStringLiteral("/en/inbox"));
    // Entries start closed. The toggle's text names what the next click does: "Open" while closed,
    // "Hide" while open.
    EXPECT_FALSE(app.shows(QStringLiteral("deliveredEntryDetails_e-blank")));
    EXPECT_EQ(app.text(QStringLiteral("deliveredEntryToggle_e-blank")), QStringLiteral("Open"));
    app.click(QStringLiteral("deliveredEntryToggle_e-blank"));
    EXPECT_EQ(app.text(QStringLiteral("deliveredEntryToggle_e-blank")), QStringLiteral("Hide"));
    // An entry without details still opens, and says so instead of showing an empty space.
    EXPECT_EQ(app.text(QStringLiteral("deliveredEntryNoDetails")), QStringLiteral("No additional details"));
    app.click(QStringLiteral("deliveredEntryToggle_e-blank"));
    EXPECT_FALSE(app.shows(QStringLiteral("deliveredEntryDetails_e-blank")));
}

TEST(InboxHome, NumbersAndBooleansShowTheirTextForm)
{
    InboxApp app(fixture(QStringLiteral("inbox_two_owners.json")), {1280, 2600});
    app.go(QStringLiteral("/en/inbox"));
    app.click(QStringLiteral("deliveredEntryToggle_ent-will"));
    QQuickItem* details = app.visible(QStringLiteral("deliveredEntryDetails_ent-will"));
    ASSERT_TRUE(details);
    QStringList captions, values;
    // Rows are numbered from 0 and the loop ends at the first one missing. The limit of 10 leaves
    // room beyond the five expected, so a surplus row makes the lists differ rather than passing
    // unseen.
    for (int i = 0; i < 10; ++i) {
        QQuickItem* row = visibleByName(details, QStringLiteral("deliveredDetail_%1").arg(i));
        if (!row)
            break;
        captions << visibleByName(row, QStringLiteral("deliveredDetailCaption"))->property("text").toString();
        values << visibleByName(row, QStringLiteral("deliveredDetailValue"))->property("text").toString();
    }
    // The card shows the humanized keys in capitals, in the order of the entry.
    EXPECT_EQ(captions, (QStringList{"DOCUMENT TYPE", "NOTARY NAME", "STORAGE LOCATION", "COPIES", "WITNESSED"}));
    // The number and the boolean appear as "2" and "true", without a translated or formatted form.
    EXPECT_EQ(values, (QStringList{"Notarised will", "Claire Dubois", "Safe at home, top shelf", "2", "true"}));
}

TEST(InboxHome, WhatHappensNextNamesTheOwner)
{
    InboxApp app(withSurface(invitedBy(QStringLiteral("Mary"), 1)), {1280, 2600});
    app.go(QStringLiteral("/en/inbox"));
    // The steps start closed, and the toggle both shows them and turns the chevron.
    EXPECT_FALSE(app.shows(QStringLiteral("ownerCardNextSteps")));
    app.click(QStringLiteral("ownerCardNextToggle"));
    EXPECT_TRUE(app.shows(QStringLiteral("ownerCardNextSteps")));
    EXPECT_EQ(app.visible(QStringLiteral("ownerCardNextChevron"))->rotation(), 180);
    EXPECT_EQ(app.text(QStringLiteral("ownerCardNext_1")),
              QStringLiteral("Your benefactor continues to organise their vault privately. You see nothing of its contents yet."));
    // No vault is open here, so the fallback name is put into the sentence as it stands, capital
    // letter included.
    EXPECT_EQ(app.text(QStringLiteral("ownerCardNext_3")),
              QStringLiteral("When Your benefactor's death is verified through Testavia's safeguards, the items they "
                             "assigned to you are released here."));
}

TEST(InboxHome, ConfirmPassingRowShowsACountFromTwo)
{
    InboxApp app(withSurface(invitedBy(QStringLiteral("Mary"), 1)), {1280, 2600});
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_FALSE(app.shows(QStringLiteral("inboxConfirmPassing")));
    // Opened before any request arrives. A card that was built again would start closed, so this
    // open state later tells whether the same card lived on.
    app.click(QStringLiteral("ownerCardNextToggle"));
    WitnessVoteService& votes = app.t.scope->feature<LifecycleScope>().witnessVotes();
    votes.add({QStringLiteral("w-1"), QStringLiteral("owner-0"), QStringLiteral("2025-04-01T00:00:00.000Z")});
    // The row appears only after the page has reacted to the new request, so the test waits for it
    // instead of looking once.
    EXPECT_TRUE(app.probe.waitFor([&] { return app.shows(QStringLiteral("inboxConfirmPassing")); }));
    // One request shows the row alone; the pill starts at two.
    EXPECT_FALSE(app.shows(QStringLiteral("inboxConfirmPassingCount")));
    votes.add({QStringLiteral("w-2"), QStringLiteral("owner-0"), QStringLiteral("2025-04-02T00:00:00.000Z")});
    EXPECT_TRUE(app.probe.waitFor([&] { return app.shows(QStringLiteral("inboxConfirmPassingCount")); }));
    // Lets the pill settle before its text is read.
    EXPECT_TRUE(app.probe.idle());
    EXPECT_EQ(app.text(QStringLiteral("inboxConfirmPassingCountText")), QStringLiteral("2"));
    // The owner card was not made again: it stays open.
    EXPECT_TRUE(app.shows(QStringLiteral("ownerCardNextSteps")));
    // An answered request leaves the count.
    votes.answer(QStringLiteral("w-2"), true);
    // Two requests less the answered one leave one: the pill goes, but the row stays because a
    // request is still open.
    EXPECT_TRUE(app.probe.waitFor([&] { return !app.shows(QStringLiteral("inboxConfirmPassingCount")); }));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxConfirmPassing")));
    app.click(QStringLiteral("inboxConfirmPassing"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/confirm-passing"));
}

TEST(InboxHome, ReportRowGoesToTheReportPage)
{
    InboxApp app(withSurface(invitedBy(QStringLiteral("Mary"), 1)), {1280, 2600});
    // Started in Spanish to show that the row keeps the language of the page in the route it
    // opens.
    app.go(QStringLiteral("/es/inbox"));
    app.click(QStringLiteral("inboxReportPassing"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/es/report-death"));
}

#ifdef TAV_REAL_CORE
TEST(InboxHome, TheOwnerNameComesFromTheOpenProfile)
{
    auto core = std::make_shared<CoreLib>();
    tav::test::await(core->init(CoreLibrary::open(QStringLiteral(TAV_REAL_CORE))));
    FfiOnboardingApi api(*core);
    // The public identity and the secret keys both come from this one handle. Keys from another
    // secret could not open the profile sealed below.
    const MasterSecretHandle handle = tav::test::await(api.generateMasterSecret());
    const DerivedIdentity identity = tav::test::await(api.deriveIdentity(handle));
    auto keys = std::make_shared<OwnerKeyMaterial>();
    keys->x25519Pk = identity.x25519Pub;
    keys->mlkemPk = identity.mlkemPub;
    keys->secret = tav::test::await(api.deriveSecretKeys(handle));
    // The sealed data is bound to the Ed25519 key passed as additional data. That same key is
    // stored in the preferences below, since opening needs the identical additional data.
    const SealedPii sealed = tav::test::await(api.sealToIdentity(
        localProfileAad(identity.ed25519Pub), identity, R"({"name":" Élodie Marie Martin","email":"e@example.org"})"));

    // Key and envelope are binary, so both are stored as Base64 text. The name inside the profile
    // starts with a space, which the shown name must not keep.
    QHash<QString, PreferenceStore::Value> prefs = withSurface(invitedBy(QStringLiteral("Mary"), 1));
    prefs.insert(PrefKeys::locale, QStringLiteral("en"));
    prefs.insert(OnboardingKeys::ed25519Pub, QString::fromLatin1(identity.ed25519Pub.toBase64()));
    prefs.insert(OnboardingKeys::sealedProfile, QString::fromLatin1(encodePiiEnvelope(sealed).toBase64()));
    // The scope is built directly here because its options have to carry the core that was
    // initialised above.
    TestScope t(prefs, [&](AppScopeOptions& options) {
        options.coreLib = core;
        options.reduceMotion = true;
    });
    QuickProbe probe(*t.scope, QSize(1280, 2600));
    t.scope->router().go(QStringLiteral("/en/inbox"));
    EXPECT_TRUE(probe.idle());
    // Returns an empty text while the card or the item is not there, so it can be polled during
    // the wait without a null check.
    const auto cardText = [&](const char* name) {
        QQuickItem* card = visibleByName(probe.window()->contentItem(), QStringLiteral("ownerCard_owner-0"));
        QQuickItem* item = card ? visibleByName(card, QString::fromLatin1(name)) : nullptr;
        return item ? item->property("text").toString() : QString();
    };
    // The sealed profile is already stored, but while the vault is locked the card can use only
    // the fallback name.
    EXPECT_EQ(cardText("ownerCardName"), QStringLiteral("Your benefactor"));

    // Unlocking with the matching keys is the only change made; the card must pick up the name
    // without a new visit to the page.
    t.scope->feature<SessionScope>().session().unlock(identity.userId(), QStringLiteral("a.b.c"), keys);
    // The name is trimmed and then cut at the first space: " Élodie Marie Martin" becomes
    // "Élodie".
    EXPECT_TRUE(probe.waitFor([&] { return cardText("ownerCardName") == u"Élodie"; }))
        << cardText("ownerCardName").toStdString();
    // Made from the shortened name, hence one letter and not two.
    EXPECT_EQ(cardText("ownerCardInitials"), QStringLiteral("É"));
}
#endif

// ---- the welcome card ----

// Whether a welcome card made at nowMs over the stored value shows.
bool cardShowsAt(const QString& stored, std::int64_t nowMs)
{
    InboxApp app({{welcomeDismissedKey, stored}}, {1280, 1600});
    // The clock is set before the page is opened, so the card is judged at nowMs from the start.
    app.t.clock->setMs(nowMs);
    app.go(QStringLiteral("/en/inbox"));
    return app.shows(QStringLiteral("welcomeViralCard"));
}

TEST(WelcomeCard, RemindMeLaterHidesItForExactlyThirtyDaysTheCloseButtonForAYear)
{
    const struct {
        const char* button;
        std::int64_t days;
    } cases[] = {{"welcomeViralRemind", 30}, {"welcomeViralClose", 365}};
    for (const auto& c : cases) {
        InboxApp app({}, {1280, 1600});
        // Moves the clock off its starting value, so the stored time must come from the moment of
        // the click.
        app.t.clock->advanceMs(12345);
        app.go(QStringLiteral("/en/inbox"));
        ASSERT_TRUE(app.shows(QStringLiteral("welcomeViralCard")));
        // The scope's clock is moved by hand, so the time read here is also the time the click
        // sees, and the stored value can be compared exactly.
        const std::int64_t chosen = app.t.clock->nowMs();
        app.click(QString::fromLatin1(c.button));
        EXPECT_FALSE(app.shows(QStringLiteral("welcomeViralCard"))) << c.button;
        EXPECT_TRUE(app.probe.idle());
        // The stored text is the end of the pause, not the moment of the click: 30 days add
        // 2,592,000,000 ms, 365 days add 31,536,000,000 ms.
        const QString stored = QString::number(chosen + c.days * kDay);
        // Read from reopened preferences, after the app went idle, to show that the choice was
        // written and not just held in memory.
        EXPECT_EQ(app.t.reopen()->getString(welcomeDismissedKey), stored) << c.button;

        // Both sides of the limit: one millisecond before the stored time the card is still
        // hidden, at the stored time it is back.
        EXPECT_FALSE(cardShowsAt(stored, chosen + c.days * kDay - 1)) << c.button;
        EXPECT_TRUE(cardShowsAt(stored, chosen + c.days * kDay)) << c.button;
    }
}

TEST(WelcomeCard, AStoredTextThatIsNoNumberShowsTheCard)
{
    // An unreadable value must not hide the card, or nothing would ever bring it back.
    InboxApp app({{welcomeDismissedKey, QStringLiteral("tomorrow")}}, {1280, 1600});
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_TRUE(app.shows(QStringLiteral("welcomeViralCard")));
}

TEST(WelcomeCard, ExploreOpensTheVaultWithoutDismissing)
{
    InboxApp app({}, {1280, 1600});
    app.go(QStringLiteral("/en/inbox"));
    app.click(QStringLiteral("welcomeViralExplore"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/vault"));
    // Nothing was stored, so the card shows again on the next visit.
    EXPECT_EQ(app.t.scope->preferences().getString(welcomeDismissedKey), std::nullopt);
}

// ---- the banner ----

TEST(InboxBanner, MenuOpensTheInboxAndTheProfile)
{
    InboxApp app(withSurface(invitedBy(QStringLiteral("Mary Ann Lee"), 1)));
    app.go(QStringLiteral("/en/inbox"));
    // The menu shows the full name with two initials, unlike the greeting, which stops at the
    // first space.
    EXPECT_EQ(app.text(QStringLiteral("inboxMenuInitials")), QStringLiteral("MA"));
    EXPECT_EQ(app.text(QStringLiteral("inboxMenuName")), QStringLiteral("Mary Ann Lee"));
    // The entries can be clicked only once the menu is open, so the two clicks need this order.
    app.click(QStringLiteral("inboxMenuButton"));
    app.click(QStringLiteral("inboxMenu_profile"));
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/inbox/profile"));
}

TEST(InboxBanner, SignOutClearsTheViewerAndTheSideAndLocksTheVault)
{
    QHash<QString, PreferenceStore::Value> prefs = withSurface(invitedBy(QStringLiteral("Mary Ann Lee"), 1));
    // Stored before the app is made, so the session side starts out set and its removal can be
    // seen.
    prefs.insert(sessionSideKey, QStringLiteral("beneficiary"));
    InboxApp app(prefs);
    VaultSessionController& session = app.t.scope->feature<SessionScope>().session();
    // Unlocked with empty key material, which is enough to change the lock state. Without this
    // step the check for a locked session would pass even if signing out did not lock.
    session.unlock(QStringLiteral("ab12"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    app.go(QStringLiteral("/en/inbox"));

    app.click(QStringLiteral("inboxMenuButton"));
    app.click(QStringLiteral("inboxMenu_signOut"));
    EXPECT_TRUE(app.probe.idle());

    // Signing out has to clear three separate states: the viewer, the session side both in memory
    // and in storage, and the open vault. Any one left over would carry into the next visit.
    EXPECT_EQ(app.t.scope->feature<SurfaceScope>().demoSurface().state().activeBeneficiaryViewerId, std::nullopt);
    EXPECT_EQ(app.t.scope->feature<SessionScope>().sessionSide().value(), std::nullopt);
    EXPECT_EQ(app.t.reopen()->getString(sessionSideKey), std::nullopt);
    EXPECT_TRUE(session.isLocked());
    EXPECT_EQ(app.t.scope->router().location(), QStringLiteral("/en/onboarding"));

    // Whoever sits down next finds the vault locked, and an empty inbox.
    app.go(QStringLiteral("/en/vault"));
    EXPECT_TRUE(app.shows(QStringLiteral("vaultLockedView")));
    app.go(QStringLiteral("/en/inbox"));
    EXPECT_TRUE(app.shows(QStringLiteral("inboxEmptyBox")));
}

// ---- pictures ----

TEST(InboxHomePictures, CardExpandedWithAnEntryOpen)
{
    // Creates missing parent folders too and accepts an existing one. Saving a picture into a
    // missing folder would fail.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    // Two sizes by two themes give four pictures, each from an app of its own.
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const char* theme : {"dark", "light"}) {
            QHash<QString, PreferenceStore::Value> prefs = fixture(QStringLiteral("inbox_two_owners.json"));
            prefs.insert(PrefKeys::themeMode, QString::fromLatin1(theme));
            InboxApp app(prefs, size);
            app.go(QStringLiteral("/en/inbox"));
            QQuickItem* toggle = app.visible(QStringLiteral("ownerCardNextToggle"));
            ASSERT_TRUE(toggle);
            // Emits the signal on the item itself, so it works wherever the item lies in the page,
            // even below the window's edge.
            QMetaObject::invokeMethod(toggle, "clicked");
            QQuickItem* open = app.visible(QStringLiteral("deliveredEntryToggle_ent-will"));
            ASSERT_TRUE(open);
            QMetaObject::invokeMethod(open, "clicked");
            // Both openings change the layout, so positions are read only after it has settled.
            EXPECT_TRUE(app.probe.idle());
            // Bring the open entry to the top of the page.
            QQuickItem* scroll = app.visible(QStringLiteral("inboxHomeScroll"));
            ASSERT_TRUE(scroll);
            QQuickItem* tile = app.visible(QStringLiteral("deliveredEntry_ent-will"));
            // Measured against the scrolled content and not the window, so the result does not
            // depend on the current scroll position.
            const qreal y = tile->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
            // Leaves 40 pixels above the entry and never scrolls past the top: with y at 25 the
            // result is 0, not -15.
            scroll->setProperty("contentY", std::max<qreal>(0, y - 40));
            EXPECT_TRUE(app.probe.idle());
            // For example card_open_1280x900_dark.png, so no picture overwrites another.
            const QString path = QStringLiteral(TAV_SHOTS_DIR "/card_open_%1x%2_%3.png")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(QLatin1String(theme));
            EXPECT_TRUE(app.probe.grab().save(path)) << path.toStdString();
        }
    }
}

} // namespace
