// The beneficiary's profile page: its two preferences read and written, the
// contact save, the password form and the back link, offscreen in the root view.
#include "design/snack_messenger.h"
#include "features/inbox/inbox_pages.h"
#include "support.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tav;
using namespace tav::test;

namespace {

// The first recipient has an e-mail and a phone, the second has neither, so a change of viewer
// shows whether the old contact is cleared from the form.
const char* const kRecipients =
    R"([{"id":"r-1","scope":"personal","name":"Lina Haddad","email":"lina@example.org","phone":"+33 1 23",)"
    R"("created_at":"2023-01-01T00:00:00.000Z"},)"
    R"({"id":"r-2","scope":"personal","name":"Omar Said","created_at":"2023-01-01T00:00:00.000Z"}])";

// The viewer's id is spliced into the finished text beside the empty invitation list. This relies
// on the exact spelling "recipientInvitations":[] in the document, since replace() changes nothing
// when it finds no match. A null viewer leaves the document as it is, with nobody viewing.
QString documentViewing(const char* viewer)
{
    QString doc = surfaceDocument(kRecipients, "[]");
    if (viewer)
        doc.replace(QStringLiteral(R"("recipientInvitations":[])"),
                    QStringLiteral(R"("recipientInvitations":[],"activeBeneficiaryViewerId":"%1")").arg(QLatin1String(viewer)));
    return doc;
}

// The profile page opened for a chosen viewer, with readers that join several values into one
// text, so that a test can compare them at once.
struct ProfilePage : InboxPage {
    explicit ProfilePage(QHash<QString, PreferenceStore::Value> prefs = {}, const char* viewer = "r-1",
                         QSize size = {1280, 900})
        : InboxPage(with(std::move(prefs), viewer), size)
    {
        go(QStringLiteral("/en/inbox/profile"));
    }
    // Static because it runs while the base is still being built. It replaces a surface document
    // already in prefs, so the `viewer` argument decides who is viewing.
    static QHash<QString, PreferenceStore::Value> with(QHash<QString, PreferenceStore::Value> prefs, const char* viewer)
    {
        prefs.insert(customerSurfaceKey, documentViewing(viewer));
        return prefs;
    }
    DemoSurfaceController& store() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    QObject* screen() { return visible(QStringLiteral("inboxProfileScreen")); }
    // Reads the four switches from the screen's own properties, always in the order two-factor,
    // newDelivery, ownerActivity, productUpdates. With nothing stored the result is "off on on
    // off".
    QString choices()
    {
        QObject* s = screen();
        auto flag = [&](const char* name) { return s->property(name).toBool() ? QStringLiteral("on") : QStringLiteral("off"); };
        return QStringList{flag("twoFactorOn"), flag("newDelivery"), flag("ownerActivity"), flag("productUpdates")}.join(
            QLatin1Char(' '));
    }
    // Name, e-mail and phone as they stand in the inputs; an empty form reads "||".
    QString contact()
    {
        return QStringList{text(QStringLiteral("inboxProfileNameInput")), text(QStringLiteral("inboxProfileEmailInput")),
                           text(QStringLiteral("inboxProfilePhoneInput"))}
            .join(QLatin1Char('|'));
    }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
};

} // namespace

TEST(InboxProfilePrefs, StoredTextsReadAsTheirChoices)
{
    // Two-factor is on for "1" and off for the other texts tried, even "1 ". The notification
    // members are read in order up to the first one of a wrong type: it and those after it take
    // their defaults, while those before it keep what was stored. So {false, 1, true} reads as
    // off, on, off: the 1 stops the reading and the true is never reached. A null only gives its
    // own member the default.
    struct Case {
        // No value means that the key is not stored at all, a different case from a stored text
        // that cannot be read.
        std::optional<const char*> twoFactor;
        std::optional<const char*> notifications;
        const char* shown; // two-factor, newDelivery, ownerActivity, productUpdates
    } cases[] = {
        {std::nullopt, std::nullopt, "off on on off"},
        {"true", std::nullopt, "off on on off"},
        {"yes", std::nullopt, "off on on off"},
        {"1", std::nullopt, "on on on off"},
        {"1 ", std::nullopt, "off on on off"},
        {std::nullopt, R"({"newDelivery":false})", "off off on off"},
        {std::nullopt, R"({"newDelivery":"no","ownerActivity":false})", "off on on off"},
        {std::nullopt, R"({"newDelivery":null,"ownerActivity":false,"productUpdates":true})", "off on off on"},
        {std::nullopt, R"({"newDelivery":false,"ownerActivity":1,"productUpdates":true})", "off off on off"},
        {std::nullopt, "not json", "off on on off"},
        {std::nullopt, "[false,false,true]", "off on on off"},
    };
    for (const Case& c : cases) {
        QHash<QString, PreferenceStore::Value> prefs;
        if (c.twoFactor)
            prefs.insert(twoFactorPrefKey, QString::fromUtf8(*c.twoFactor));
        if (c.notifications)
            prefs.insert(notificationsPrefKey, QString::fromUtf8(*c.notifications));
        ProfilePage page(prefs);
        EXPECT_EQ(page.choices(), c.shown) << c.twoFactor.value_or("-") << " " << c.notifications.value_or("-");
    }
}

TEST(InboxProfilePrefs, ATickKeepsMembersOfALaterVersionAndLeavesAnUnreadableTextAsItIs)
{
    // The tick writes the three known members first, then the others by name, so "aa" comes before
    // "digest" although it was stored after it. ownerActivity was absent and is written with its
    // default, true. A text that is not a JSON object must survive the click unchanged.
    const struct {
        const char* stored;
        const char* written; // none: left as stored
    } cases[] = {
        {R"({"newDelivery":true,"digest":"weekly","aa":[1]})",
         R"({"newDelivery":true,"ownerActivity":true,"productUpdates":true,"aa":[1],"digest":"weekly"})"},
        {"not json", nullptr},
        {"[false,false,true]", nullptr},
    };
    for (const auto& c : cases) {
        ProfilePage page({{notificationsPrefKey, QString::fromUtf8(c.stored)}});
        page.click(QStringLiteral("inboxProfileNotifProduct"));
        if (c.written)
            EXPECT_EQ(page.stored(notificationsPrefKey), QString::fromUtf8(c.written)) << c.stored;
        else // nothing written over it (the file may not even exist)
            EXPECT_EQ(page.stored(notificationsPrefKey).value_or(QString::fromUtf8(c.stored)), QString::fromUtf8(c.stored));
        // The preferences in memory must agree with the stored text, so a write that is held back
        // may not leave a changed value behind here either.
        EXPECT_EQ(page.t.scope->preferences().getString(notificationsPrefKey),
                  QString::fromUtf8(c.written ? c.written : c.stored));
    }
}

TEST(InboxProfilePrefs, ARowTapOrABoxTickWritesTheWholeObjectInOrder)
{
    ProfilePage page;
    page.click(QStringLiteral("inboxProfileNotifProduct"));
    EXPECT_EQ(page.choices(), "off on on on");
    // Nothing was stored before the click, yet all three members are written, the two untouched
    // ones with their defaults.
    EXPECT_EQ(page.stored(notificationsPrefKey),
              QStringLiteral(R"({"newDelivery":true,"ownerActivity":true,"productUpdates":true})"));
    // A click handled by both the box and its row would toggle twice and leave newDelivery on.
    page.click(QStringLiteral("inboxProfileNotifDeliveryBox"));
    EXPECT_EQ(page.choices(), "off off on on");
    EXPECT_EQ(page.stored(notificationsPrefKey),
              QStringLiteral(R"({"newDelivery":false,"ownerActivity":true,"productUpdates":true})"));

    // Two-factor: "1" then "0", each with its confirmation.
    page.click(QStringLiteral("inboxProfileTwoFactorEnable"));
    EXPECT_EQ(page.text(QStringLiteral("inboxProfileTwoFactorState")), "Two-factor is on");
    EXPECT_EQ(page.stored(twoFactorPrefKey), QStringLiteral("1"));
    EXPECT_EQ(page.snacks().current().title, "Two-factor preference saved");
    EXPECT_EQ(page.snacks().current().body, "Saved on this device only; sign-in does not ask for a code yet.");
    page.click(QStringLiteral("inboxProfileTwoFactorDisable"));
    // Switching off stores "0" and does not remove the key.
    EXPECT_EQ(page.stored(twoFactorPrefKey), QStringLiteral("0"));
    EXPECT_EQ(page.text(QStringLiteral("inboxProfileTwoFactorState")), "Two-factor is off");
}

// Runs the save on a fresh page for each case and compares the record, the notification to the
// owners and the confirmation.
TEST(InboxProfileContact, SavingWritesTheRecordAndNotifiesOnlyOfChanges)
{
    // The inputs are trimmed, so " Lina H. " is recorded as "Lina H.". Blank inputs differ by
    // field: a blank name keeps the old one and counts as no change, while a blank e-mail removes
    // the address and is notified as "email".
    struct Case {
        const char* name;
        const char* nameInput;
        const char* emailInput;
        const char* phoneInput;
        const char* recorded; // name|email|phone after the save
        const char* notified; // changed fields of the one notification, or nullptr for none
    } cases[] = {
        {"full name cleared", "   ", "lina@example.org", "+33 1 23", "Lina Haddad|lina@example.org|+33 1 23", nullptr},
        {"e-mail cleared", "Lina Haddad", "  ", "+33 1 23", "Lina Haddad||+33 1 23", "email"},
        {"no change", "Lina Haddad", "lina@example.org", "+33 1 23", "Lina Haddad|lina@example.org|+33 1 23", nullptr},
        {"name and phone", " Lina H. ", "lina@example.org", "+33 9", "Lina H.|lina@example.org|+33 9", "name, phone"},
    };
    for (const Case& c : cases) {
        ProfilePage page;
        ASSERT_EQ(page.contact(), "Lina Haddad|lina@example.org|+33 1 23");
        page.setText(QStringLiteral("inboxProfileNameInput"), QString::fromUtf8(c.nameInput));
        page.setText(QStringLiteral("inboxProfileEmailInput"), QString::fromUtf8(c.emailInput));
        page.setText(QStringLiteral("inboxProfilePhoneInput"), QString::fromUtf8(c.phoneInput));
        // The spy is made after the inputs are filled, so it counts the writes of the save alone.
        // One is expected even when nothing has changed.
        QSignalSpy recipientWrites(&page.store(), &DemoSurfaceController::recipientsChanged);
        page.click(QStringLiteral("inboxProfileSaveContact"));
        EXPECT_EQ(recipientWrites.size(), 1) << c.name;
        const DemoRecipient& r = page.store().state().recipients[0].value();
        EXPECT_EQ(QStringList({r.name, r.email.value_or(QStringLiteral("")), r.phone.value_or(QStringLiteral(""))})
                      .join(QLatin1Char('|')),
                  c.recorded)
            << c.name;
        // The joined text above shows an absent e-mail and an empty one alike; this check makes
        // sure that the cleared one is absent.
        if (c.emailInput[0] == ' ') {
            EXPECT_FALSE(r.email.has_value()) << c.name;
        }
        const auto& notifications = page.store().state().ownerNotifications;
        // A save that changes nothing leaves the list empty, and one that changes two fields gives
        // a single notification naming both, "name, phone".
        if (!c.notified) {
            EXPECT_TRUE(notifications.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(notifications.size(), 1) << c.name;
            EXPECT_EQ(notifications[0]->type, "beneficiary_updated_contact");
            EXPECT_EQ(notifications[0]->changedFields, QString::fromUtf8(c.notified)) << c.name;
        }
        EXPECT_EQ(page.snacks().current().title, "Contact details saved") << c.name;
        EXPECT_EQ(page.snacks().current().body,
                  "Owners who added you have been notified that your contact information changed.");
    }
}

TEST(InboxProfileContact, TheFormFollowsOnlyAnotherViewer)
{
    {
        // With no viewer there is no record to save to, so the form is empty and its button is
        // off.
        ProfilePage page({}, nullptr);
        EXPECT_FALSE(page.enabled(QStringLiteral("inboxProfileSaveContact")));
        EXPECT_EQ(page.contact(), "||");
    }
    ProfilePage page;
    EXPECT_TRUE(page.enabled(QStringLiteral("inboxProfileSaveContact")));
    page.setText(QStringLiteral("inboxProfilePhoneInput"), QStringLiteral("+44 7"));
    page.click(QStringLiteral("inboxProfileSaveContact"));
    // The same viewer after a save: what was typed stays.
    page.setText(QStringLiteral("inboxProfileNameInput"), QStringLiteral("Typing"));
    // Writes to the viewer's record from outside the form. A form that followed the record, not
    // the viewer, would refill here and lose "Typing".
    page.store().updateRecipient(QStringLiteral("r-1"), QStringLiteral("Lina Haddad"));
    EXPECT_TRUE(page.probe.idle());
    EXPECT_EQ(page.contact(), "Typing|lina@example.org|+44 7");
    // Another viewer refills the form.
    page.store().simulateRecipientRegistration(QStringLiteral("r-2"));
    EXPECT_TRUE(page.probe.idle());
    // The unsaved "Typing" is gone, and the e-mail and phone are empty because r-2 has neither.
    EXPECT_EQ(page.contact(), "Omar Said||");
}

TEST(InboxProfilePassword, ThePillFollowsEachKeystroke)
{
    ProfilePage page;
    const QString current = QStringLiteral("inboxProfileCurrentPwInput");
    const QString next = QStringLiteral("inboxProfileNewPwInput");
    const QString repeat = QStringLiteral("inboxProfileRepeatPwInput");
    const QString pill = QStringLiteral("inboxProfileUpdatePassword");
    const QString lengthError = QStringLiteral("inboxProfilePwLengthError");
    const QString matchError = QStringLiteral("inboxProfilePwMatchError");
    EXPECT_FALSE(page.enabled(pill));
    // An empty new password shows no length error, although it is shorter than 8.
    EXPECT_FALSE(page.shows(lengthError));

    // Seven characters, one short of the minimum. They go in through the probe, while the cases
    // further down use setText().
    page.probe.type(page.visible(next), QStringLiteral("1234567"));
    EXPECT_EQ(page.text(lengthError), "Password must be at least 8 characters.");
    page.probe.type(page.visible(repeat), QStringLiteral("1234567"));
    page.probe.type(page.visible(current), QStringLiteral("old"));
    // The repeat matches and the current password is filled in, so the length alone keeps the
    // button off.
    EXPECT_FALSE(page.enabled(pill));

    // Length is counted in UTF-16 units, as QString does: the emoji takes two, so 6 digits and an
    // emoji make 8 and pass, while 5 and an emoji make 7 and fail. Spaces count and are not
    // trimmed, which makes the repeat with a trailing space a mismatch. An empty current password
    // turns the button off without showing either error line.
    struct Case {
        const char* name;
        QString current, next, repeat;
        bool ok, lengthLine, matchLine;
    } cases[] = {
        {"8 with an empty current", "", "12345678", "12345678", false, false, false},
        {"8 matching", "old", "12345678", "12345678", true, false, false},
        {"8 with spaces matching", "old", " 234567 ", " 234567 ", true, false, false},
        {"trailing space in the repeat", "old", "12345678", "12345678 ", false, false, true},
        {"an emoji counts as two", "old", QStringLiteral("123456\U0001F510"), QStringLiteral("123456\U0001F510"), true,
         false, false},
        {"an emoji short of 8", "old", QStringLiteral("12345\U0001F510"), QStringLiteral("12345\U0001F510"), false, true,
         false},
    };
    for (const Case& c : cases) {
        page.setText(current, c.current);
        page.setText(next, c.next);
        page.setText(repeat, c.repeat);
        EXPECT_EQ(page.enabled(pill), c.ok) << c.name;
        EXPECT_EQ(page.shows(lengthError), c.lengthLine) << c.name;
        EXPECT_EQ(page.shows(matchError), c.matchLine) << c.name;
        // Asks the rule directly with the same texts, so the button and passwordChangeOk() cannot
        // drift apart unnoticed.
        EXPECT_EQ(passwordChangeOk(c.current, c.next, c.repeat), c.ok) << c.name;
    }

    page.setText(current, QStringLiteral("old"));
    page.setText(next, QStringLiteral("12345678"));
    page.setText(repeat, QStringLiteral("12345678"));
    // Taken before the press and compared after it, to show that the change of password writes
    // nothing to the surface document.
    const std::optional<QString> before = page.stored(customerSurfaceKey);
    page.click(pill);
    // The three inputs are cleared although nothing was stored, and the empty form turns the
    // button off again.
    EXPECT_EQ(page.text(current), "");
    EXPECT_EQ(page.text(next), "");
    EXPECT_EQ(page.text(repeat), "");
    EXPECT_FALSE(page.enabled(pill));
    EXPECT_EQ(page.snacks().current().title, "Password not stored");
    EXPECT_EQ(page.snacks().current().body, "This inbox has no password on this device yet.");
    EXPECT_EQ(page.stored(customerSurfaceKey), before);

    page.click(QStringLiteral("inboxProfileShowPasswords"));
    // Echo mode 0 is TextInput.Normal, which shows the characters as typed. The label now names
    // what the next press would do.
    EXPECT_EQ(page.visible(next)->property("echoMode").toInt(), 0);
    EXPECT_EQ(page.text(QStringLiteral("inboxProfileShowPasswordsLabel")), "Hide passwords");
}

TEST(InboxProfilePage, TheBackLinkPointsTheReadingWayAndLeadsToTheInbox)
{
    for (const char* locale : {"en", "fr", "es", "ar"}) {
        ProfilePage page;
        // The constructor has opened the English page, so each locale is reached by a second
        // navigation.
        page.go(QStringLiteral("/%1/inbox/profile").arg(QLatin1String(locale)));
        // In Arabic the page reads from right to left, so the way back points forward.
        EXPECT_EQ(page.visible(QStringLiteral("inboxProfileBackIcon"))->property("name").toString(),
                  QLatin1String(locale) == QLatin1String("ar") ? "arrow_forward" : "arrow_back")
            << locale;
        page.click(QStringLiteral("inboxProfileBack"));
        EXPECT_EQ(page.router().location(), QStringLiteral("/%1/inbox").arg(QLatin1String(locale)));
    }
}

TEST(InboxProfilePage, ThePasswordGridTakesThreeColumnsFrom768)
{
    // The two widths are those of the window, while the limit of 768 applies to the grid itself,
    // which may be narrower. The last check therefore ties the column count to the grid's own
    // width.
    for (const auto& [width, columns] : {std::pair{1280, 3}, std::pair{700, 1}}) {
        ProfilePage page({}, "r-1", QSize(width, 900));
        QQuickItem* grid = page.visible(QStringLiteral("inboxProfilePasswordGrid"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->property("columns").toInt(), columns) << width;
        EXPECT_EQ(grid->property("columns").toInt() == 3, grid->width() >= 768) << grid->width();
    }
}

// A picture of the confirmation after a contact save: build/shots/inbox/.
TEST(InboxProfilePictures, ContactSavedConfirmation)
{
    // save() does not create missing folders, so the path is made first; mkpath() also succeeds
    // when it already exists.
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    for (const char* locale : {"en", "ar"}) {
        ProfilePage page;
        page.go(QStringLiteral("/%1/inbox/profile").arg(QLatin1String(locale)));
        page.setText(QStringLiteral("inboxProfilePhoneInput"), QStringLiteral("+44 20 7946 0000"));
        page.click(QStringLiteral("inboxProfileSaveContact"));
        EXPECT_TRUE(page.probe.idle());
        const QString path = QStringLiteral(TAV_SHOTS_DIR "/profile_saved_%1.png").arg(QLatin1String(locale));
        EXPECT_TRUE(page.probe.grab().save(path)) << path.toStdString();
    }
}
