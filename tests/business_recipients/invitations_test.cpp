// Business recipients' invitations: the status of a recipient, the mode of
// the dialog, and the invitation dialog itself over the customer-surface store
// of a scope on the manual clock, driven through the probe; tav_surface's
// answers; pictures of the four steps.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "design/tav_palette.h"
#include "features/inbox/inbox_pages.h"
#include "features/pellory/recipients/invite_recipient_modal.h"
#include "features/pellory/recipients/invite_recipient_model.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/l10n.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "support/tool_run.h"
#include "invitation_records.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;
using namespace tav::test;

namespace {

DemoList<DemoRecipientInvitation> listOf(std::initializer_list<DemoRecipientInvitation> items)
{
    DemoList<DemoRecipientInvitation> out;
    for (const auto& i : items)
        out.append(i);
    return out;
}

} // namespace

TEST(RecipientStatus, TheLatestInvitationAndItsStatusAgainstNow)
{
    const QString past = isoAt(startMs - 1000);
    const QString future = isoAt(startMs + dayMs);
    const QString earlier = isoAt(startMs - 10 * dayMs);
    const struct {
        const char* what;
        DemoList<DemoRecipientInvitation> invitations;
        const char* status;
        const char* decidingId; // "" for none
    } cases[] = {
        {"no invitation", {}, "pending", ""},
        {"sent one second past its expiry", listOf({invitation("r1", "sent", past)}), "expired", "inv-r1-sent"},
        {"sent, expiring exactly now", listOf({invitation("r1", "sent", nowText)}), "sent", "inv-r1-sent"},
        {"registered after its expiry", listOf({invitation("r1", "registered", past)}), "registered",
         "inv-r1-registered"},
        {"revoked after its expiry", listOf({invitation("r1", "revoked", past)}), "revoked", "inv-r1-revoked"},
        {"a stored expired one", listOf({invitation("r1", "expired", future)}), "expired", "inv-r1-expired"},
        {"the later last action wins",
         listOf({invitation("r1", "sent", future, earlier), invitation("r1", "revoked", future, nowText)}), "revoked",
         "inv-r1-revoked"},
        {"whatever the list order",
         listOf({invitation("r1", "revoked", future, nowText), invitation("r1", "sent", future, earlier)}), "revoked",
         "inv-r1-revoked"},
        {"other recipients never count", listOf({invitation("r2", "registered", future)}), "pending", ""},
        {"others around it", listOf({invitation("r2", "revoked", future, isoAt(startMs + 5)),
                                     invitation("r1", "sent", future, earlier)}),
         "sent", "inv-r1-sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One recipient at a time, and every recipient in one pass.
        for (const RecipientStatus& status :
             {recipientStatusOf(c.invitations, QStringLiteral("r1"), nowText),
              recipientStatusIn(recipientStatusesOf(c.invitations, nowText), QStringLiteral("r1"))}) {
            EXPECT_EQ(status.status, QString::fromLatin1(c.status));
            EXPECT_EQ(status.latest ? (*status.latest)->id : QString(), QString::fromLatin1(c.decidingId));
        }
    }
}

TEST(RecipientStatus, ModeAndOwnerName)
{
    const QString past = isoAt(startMs - 1000);
    const QString future = isoAt(startMs + dayMs);
    const struct {
        const char* what;
        DemoList<DemoRecipientInvitation> invitations;
        const char* mode;
    } cases[] = {
        {"none", {}, "send"},
        {"sent and live", listOf({invitation("r1", "sent", future)}), "resend"},
        {"sent and expired", listOf({invitation("r1", "sent", past)}), "send"},
        {"revoked", listOf({invitation("r1", "revoked", future)}), "send"},
        {"registered", listOf({invitation("r1", "registered", past)}), "resend"},
        {"stored as pending", listOf({invitation("r1", "pending", future)}), "resend"},
        {"only another's", listOf({invitation("r2", "sent", future)}), "send"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inviteModeFor(c.invitations, QStringLiteral("r1"), nowText), QString::fromLatin1(c.mode)) << c.what;
        EXPECT_EQ(inviteModeOf(recipientStatusIn(recipientStatusesOf(c.invitations, nowText), QStringLiteral("r1"))),
                  QString::fromLatin1(c.mode))
            << c.what;
    }

    EXPECT_EQ(ownerDisplayNameOr(std::nullopt), QStringLiteral("Edward Kingsley"));
    EXPECT_EQ(ownerDisplayNameOr(QString()), QStringLiteral("Edward Kingsley"));
    EXPECT_EQ(ownerDisplayNameOr(QStringLiteral(" \t ")), QStringLiteral("Edward Kingsley"));
    EXPECT_EQ(ownerDisplayNameOr(QStringLiteral("Mira Solberg")), QStringLiteral("Mira Solberg"));
}

TEST(InvitationToken, RandomUrlSafeAndFreeOfTheRecipient)
{
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QSet<QString> seen;
    for (int i = 0; i < 64; ++i) {
        const QString token = newInvitationToken();
        EXPECT_TRUE(urlSafe.match(token).hasMatch()) << token.toStdString();
        // 32 characters of base 64: 192 bits.
        EXPECT_EQ(token.size(), 32);
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 64);
    EXPECT_EQ(invitationLink(QStringLiteral("https://testavia.app"), QStringLiteral("abc")),
              QStringLiteral("https://testavia.app/invite/abc"));
    EXPECT_EQ(invitationExpiry(startMs * 1000, 0), isoAt(startMs + 18250 * dayMs));
    EXPECT_EQ(invitationExpiry(startMs * 1000, 7), isoAt(startMs + 7 * dayMs));
}

namespace {

DemoRecipient businessRecipient(const char* id, const char* name, std::optional<QString> email,
                                std::optional<QString> role = std::nullopt,
                                std::optional<QString> relationship = std::nullopt)
{
    DemoRecipient r;
    r.id = QString::fromLatin1(id);
    r.scope = QStringLiteral("business");
    r.name = QString::fromUtf8(name);
    r.email = std::move(email);
    r.role = std::move(role);
    r.relationship = std::move(relationship);
    r.createdAt = QStringLiteral("2023-11-01T09:00:00.000Z");
    return r;
}

// The stored document: recipients without invitation, with a live one, an
// expired one, a revoked one and one holding the built-in English message.
QString fixtureDocument()
{
    DemoSurfaceState state;
    state.recipients = {
        businessRecipient("rec-new", "Nadia Rahman", QStringLiteral("nadia@example.com"), QStringLiteral("Lawyer")),
        businessRecipient("rec-board", "Malik Osei", QStringLiteral("malik@example.com"), QStringLiteral("Board Member")),
        businessRecipient("rec-live", "Ines Duarte", QStringLiteral("ines@example.com"), QStringLiteral("Notary"),
                          QStringLiteral("executor")),
        businessRecipient("rec-expired", "Tomas Berg", QStringLiteral("tomas@example.com")),
        businessRecipient("rec-revoked", "Lena Vogel", QStringLiteral("lena@example.com")),
        businessRecipient("rec-default", "Yusuf Karim", QStringLiteral("yusuf@example.com")),
        businessRecipient("rec-blank", "", std::nullopt),
    };
    DemoRecipientInvitation live = invitation("rec-live", "sent", isoAt(startMs + 3 * dayMs), isoAt(startMs - dayMs),
                                              "tok-live");
    live.message = QStringLiteral("Please register before the audit.");
    DemoRecipientInvitation expired = invitation("rec-expired", "sent", isoAt(startMs - dayMs),
                                                 isoAt(startMs - 40 * dayMs), "tok-expired");
    DemoRecipientInvitation revoked = invitation("rec-revoked", "revoked", isoAt(startMs + 9 * dayMs),
                                                 isoAt(startMs - 2 * dayMs), "tok-revoked");
    DemoRecipientInvitation builtIn = invitation("rec-default", "sent", isoAt(startMs + 9 * dayMs),
                                                 isoAt(startMs - 2 * dayMs), "tok-default");
    builtIn.message = QStringLiteral("I want you to know I have set you up as my executor on Testavia. "
                                     "Please accept when you can.");
    state.recipientInvitations = {live, expired, revoked, builtIn};
    return QString::fromStdString(state.toDocument());
}

QHash<QString, PreferenceStore::Value> fixture(const QString& locale, bool dark)
{
    return {{customerSurfaceKey, fixtureDocument()},
            {PrefKeys::locale, locale},
            {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}};
}

// The dialog opened over the root view for one recipient.
struct Dialog {
    explicit Dialog(const QString& recipientId, const QString& locale = QStringLiteral("en"), bool dark = true,
                    QSize size = {1100, 860})
        : t(fixture(locale, dark), [](AppScopeOptions& o) { o.reduceMotion = true; }), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        t.scope->router().go(QStringLiteral("/%1/vault/access-roles").arg(locale));
        EXPECT_TRUE(probe.idle());
        open(recipientId);
    }
    void open(const QString& recipientId, const QString& mode = QString())
    {
        const QString chosen = mode.isEmpty() ? inviteModeFor(surface().state().recipientInvitations, recipientId,
                                                              demoNowIso(*t.clock))
                                              : mode;
        shown.emplace(showInviteRecipientModal(probe.window()->contentItem(), &scopes, chosen,
                                               QStringLiteral("Edward Kingsley"), recipientId));
        EXPECT_TRUE(probe.waitFor([&] { return visible(QStringLiteral("inviteRecipientContent")) != nullptr; }));
        EXPECT_TRUE(probe.idle());
    }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    QObject* model() const
    {
        QQuickItem* content = visible(QStringLiteral("inviteRecipientContent"));
        return content ? content->findChild<InviteRecipientModel*>() : nullptr;
    }
    QString text(const QString& name) const
    {
        QQuickItem* item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    // What a field shows.
    QString field(const QString& name) const
    {
        QQuickItem* f = visible(name);
        return f ? f->property("text").toString() : QStringLiteral("<absent>");
    }
    QQuickItem* input(const QString& name) const { return QuickProbe::tavInput(visible(name)); }
    // Replaces what a field holds by typing.
    void retype(const QString& name, const QString& text)
    {
        ASSERT_NE(visible(name), nullptr) << name.toStdString();
        probe.retype(visible(name), text);
    }
    bool acts(const QString& name) const
    {
        QQuickItem* b = visible(name);
        return b && b->isEnabled() && b->property("acts").toBool() && b->opacity() == 1.0;
    }
    // Focus from the keyboard, then Return.
    void press(const QString& name)
    {
        QQuickItem* item = visible(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    int step() const { return model() ? model()->property("step").toInt() : 0; }
    // Steps 1 to 3 with what is prefilled, then the send.
    void sendWith(int days = 30)
    {
        press(QStringLiteral("inviteNext"));
        press(QStringLiteral("inviteNext"));
        ASSERT_EQ(step(), 3);
        press(QStringLiteral("inviteValidity_%1").arg(days));
        press(QStringLiteral("inviteSend"));
        ASSERT_EQ(step(), 4);
    }
    std::optional<DemoRecipientInvitation> invitationOf(const QString& recipientId)
    {
        const RecipientStatus s = recipientStatusOf(surface().state().recipientInvitations, recipientId,
                                                    demoNowIso(*t.clock));
        return s.latest ? std::optional((*s.latest).value()) : std::nullopt;
    }
    QString statusOf(const QString& recipientId)
    {
        return recipientStatusOf(surface().state().recipientInvitations, recipientId, demoNowIso(*t.clock)).status;
    }
    void shot(const QString& name) { saveShot(probe, QStringLiteral(TAV_SHOTS_DIR), name); }

    TestScope t;
    PageScopes scopes{t.scope->registry()};
    QuickProbe probe;
    std::optional<QCoro::Task<void>> shown;
};

} // namespace

TEST(InviteRecipientDialog, StepOneLetsGoOnlyWithANameAndAnAddressOfFiveCharacters)
{
    Dialog d(QStringLiteral("rec-new"));
    EXPECT_EQ(d.step(), 1);
    EXPECT_TRUE(d.acts(QStringLiteral("inviteNext")));
    EXPECT_FALSE(d.acts(QStringLiteral("inviteBack")));
    const struct {
        const char* name;
        const char* email;
        bool next;
    } cases[] = {
        {"  ", "nadia@example.com", false},
        {"Nadia", "a@bc", false},
        {"Nadia", "a@bcd", true},  // no dot needed
        {"Nadia", "abcdef", false},
        {"Nadia", "  a@b  ", false}, // trimmed first
        {"N", " ab@cd ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.email);
        d.retype(QStringLiteral("inviteName"), QString::fromLatin1(c.name));
        d.retype(QStringLiteral("inviteEmail"), QString::fromLatin1(c.email));
        EXPECT_EQ(d.acts(QStringLiteral("inviteNext")), c.next);
    }
    // A disabled Next does nothing even from the keyboard; the header follows the typing.
    d.retype(QStringLiteral("inviteName"), QString());
    d.retype(QStringLiteral("inviteEmail"), QStringLiteral("x@y"));
    EXPECT_EQ(d.text(QStringLiteral("inviteSubtitle")),
              QStringLiteral("Send a free invitation so x@y can register their beneficiary inbox."));
    d.press(QStringLiteral("inviteNext"));
    EXPECT_EQ(d.step(), 1);
    d.retype(QStringLiteral("inviteEmail"), QString());
    EXPECT_EQ(d.text(QStringLiteral("inviteSubtitle")),
              QStringLiteral("Send a free invitation so this recipient can register their beneficiary inbox."));
}

TEST(InviteRecipientDialog, OpensWithTheRecipientAndLocalisedRelationshipAndMessage)
{
    const struct {
        const char* recipient;
        const char* locale;
        const char* relationship;
        const char* message;
    } cases[] = {
        {"rec-new", "en", "Lawyer", ""},
        {"rec-new", "fr", "Avocat(e)", ""}, // the relationship label of the French set
        {"rec-board", "fr", "Board Member", ""},
        {"rec-live", "en", "Executor", "Please register before the audit."},
        {"rec-default", "es", "",
         "Quiero que sepas que te he designado como mi albacea en Testavia. Por favor, acéptalo cuando puedas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recipient) + " " + c.locale);
        Dialog d(QString::fromLatin1(c.recipient), QString::fromLatin1(c.locale));
        EXPECT_EQ(d.field(QStringLiteral("inviteRelationship")), QString::fromUtf8(c.relationship));
        EXPECT_EQ(d.model()->property("message").toString(), QString::fromUtf8(c.message));
    }
    Dialog d(QStringLiteral("rec-live"));
    EXPECT_EQ(d.field(QStringLiteral("inviteName")), QStringLiteral("Ines Duarte"));
    EXPECT_EQ(d.field(QStringLiteral("inviteEmail")), QStringLiteral("ines@example.com"));
    EXPECT_EQ(d.field(QStringLiteral("invitePhone")), QString());
    EXPECT_EQ(d.text(QStringLiteral("inviteTitle")), QStringLiteral("Resend invitation"));
    EXPECT_EQ(d.text(QStringLiteral("inviteSubtitle")),
              QStringLiteral("Send a free invitation so Ines Duarte can register their beneficiary inbox."));
    // The stepper: the first step current, no check mark yet.
    QQuickItem* first = d.visible(QStringLiteral("recipientStep_1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(visibleByName(first, QStringLiteral("recipientStepNumber"))->property("text").toString(), u"1");
    EXPECT_EQ(visibleByName(first, QStringLiteral("recipientStepLabel"))->property("text").toString(), u"Recipient");
    EXPECT_EQ(visibleByName(first, QStringLiteral("recipientStepCheck")), nullptr);
    d.press(QStringLiteral("inviteNext"));
    EXPECT_NE(visibleByName(d.visible(QStringLiteral("recipientStep_1")), QStringLiteral("recipientStepCheck")), nullptr);
    EXPECT_NE(visibleByName(d.visible(QStringLiteral("recipientStep_2")), QStringLiteral("recipientStepNumber")), nullptr);
    EXPECT_EQ(d.text(QStringLiteral("inviteCounter")),
              QStringLiteral("The message is signed by Edward Kingsley. 33/500 characters"));
}

TEST(InviteRecipientDialog, TheStepperOnStepTwoShowsDoneCurrentAndLater)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const TavPalette& pal = dark ? darkPalette() : lightPalette();
        Dialog d(QStringLiteral("rec-new"), QStringLiteral("en"), dark);
        d.press(QStringLiteral("inviteNext"));
        ASSERT_EQ(d.step(), 2);
        const struct {
            int step;
            bool filled;  // the gold gradient with the check mark, no outline
            QColor outline;
            QColor number;
        } cases[] = {
            {1, true, {}, {}},
            {2, false, pal.gold, dark ? pal.goldPale : pal.goldDeep},
            {3, false, pal.border, pal.textSecondary},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.step);
            QQuickItem* step = d.visible(QStringLiteral("recipientStep_%1").arg(c.step));
            ASSERT_NE(step, nullptr);
            QQuickItem* circle = visibleByName(step, QStringLiteral("recipientStepCircle"));
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->width(), 24);
            EXPECT_EQ(circle->height(), 24);
            EXPECT_EQ(visibleByName(step, QStringLiteral("recipientStepFill")) != nullptr, c.filled);
            EXPECT_EQ(visibleByName(step, QStringLiteral("recipientStepCheck")) != nullptr, c.filled);
            QQuickItem* number = visibleByName(step, QStringLiteral("recipientStepNumber"));
            const QObject* border = circle->property("border").value<QObject*>();
            ASSERT_NE(border, nullptr);
            if (c.filled) {
                EXPECT_EQ(number, nullptr);
                EXPECT_EQ(border->property("width").toReal(), 0);
                continue;
            }
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->property("text").toString(), QString::number(c.step));
            EXPECT_EQ(number->property("color").value<QColor>(), c.number);
            EXPECT_GT(border->property("width").toReal(), 0);
            EXPECT_EQ(border->property("color").value<QColor>(), c.outline);
        }
        // Every label whole: the lines give way first.
        for (int n = 1; n <= 3; ++n) {
            QQuickItem* label = visibleByName(d.visible(QStringLiteral("recipientStep_%1").arg(n)),
                                              QStringLiteral("recipientStepLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->width(), label->implicitWidth()) << n;
        }
        // The lines stand between the steps, on one row with the circles.
        QQuickItem* line = visibleByName(d.visible(QStringLiteral("recipientStep_2")), QStringLiteral("recipientStepLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->height(), 1);
        EXPECT_GT(line->width(), 0);
    }
}

TEST(InviteRecipientDialog, TheCounterCountsBlanksAndTypingStopsAtTheLimit)
{
    Dialog d(QStringLiteral("rec-new"));
    d.press(QStringLiteral("inviteNext"));
    ASSERT_EQ(d.step(), 2);
    EXPECT_TRUE(d.acts(QStringLiteral("inviteBack")));
    d.retype(QStringLiteral("inviteMessage"), QStringLiteral("  hi  "));
    EXPECT_TRUE(d.text(QStringLiteral("inviteCounter")).endsWith(u"6/500 characters"));
    d.retype(QStringLiteral("inviteMessage"), QString(498, u'a'));
    d.probe.type(d.input(QStringLiteral("inviteMessage")), QStringLiteral("bcdef"));
    EXPECT_EQ(d.model()->property("message").toString(), QString(498, u'a') + QStringLiteral("bc"));
    EXPECT_EQ(d.input(QStringLiteral("inviteMessage"))->property("text").toString().size(), 500);
    EXPECT_TRUE(d.text(QStringLiteral("inviteCounter")).endsWith(u"500/500 characters"));
    // Pasted text is cut the same way.
    d.retype(QStringLiteral("inviteMessage"), QString::fromUtf8("é").repeated(600));
    EXPECT_EQ(d.input(QStringLiteral("inviteMessage"))->property("text").toString().size(), 500);
    d.press(QStringLiteral("inviteBack"));
    EXPECT_EQ(d.step(), 1);
}

TEST(InviteRecipientDialog, ASendToANewRecipientRecordsOneFreshInvitation)
{
    Dialog d(QStringLiteral("rec-new"));
    d.retype(QStringLiteral("inviteEmail"), QStringLiteral("  Nadia.R@Example.COM "));
    d.press(QStringLiteral("inviteNext"));
    d.retype(QStringLiteral("inviteMessage"), QStringLiteral("  See you there.  "));
    d.press(QStringLiteral("inviteNext"));
    ASSERT_EQ(d.step(), 3);
    EXPECT_EQ(d.model()->property("validityDays").toInt(), 30);
    EXPECT_EQ(d.text(QStringLiteral("inviteSend")), QStringLiteral("Send invitation"));
    d.press(QStringLiteral("inviteSend"));
    ASSERT_EQ(d.step(), 4);

    int mine = 0;
    for (const auto& i : d.surface().state().recipientInvitations)
        mine += i->recipientId == u"rec-new";
    EXPECT_EQ(mine, 1);
    const auto sent = d.invitationOf(QStringLiteral("rec-new"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, QStringLiteral("sent"));
    EXPECT_EQ(sent->registeredAt, std::nullopt);
    EXPECT_EQ(sent->expiresAt, isoAt(startMs + 30 * dayMs));
    EXPECT_EQ(sent->recipientEmail, QStringLiteral("nadia.r@example.com"));
    EXPECT_EQ(sent->message, QStringLiteral("See you there."));
    EXPECT_EQ(sent->ownerId, QStringLiteral("demo-user"));
    EXPECT_EQ(sent->sentAt, nowText);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22,}$")).match(sent->token).hasMatch());
    EXPECT_FALSE(sent->token.contains(u"rec-new"));
    EXPECT_EQ(d.statusOf(QStringLiteral("rec-new")), QStringLiteral("sent"));

    // Step 4: the title, the link, no stepper and no footer; the notice. Nothing
    // is mailed, so every text speaks of a link to share.
    EXPECT_EQ(d.text(QStringLiteral("inviteTitle")), QStringLiteral("Invitation ready"));
    EXPECT_EQ(d.text(QStringLiteral("inviteSubtitle")), QStringLiteral("Share this link with Nadia Rahman so they can register."));
    EXPECT_TRUE(d.text(QStringLiteral("inviteRecorded")).contains(QStringLiteral("Nothing is e-mailed from this device")));
    EXPECT_EQ(d.visible(QStringLiteral("inviteStepper")), nullptr);
    EXPECT_EQ(d.visible(QStringLiteral("inviteFooter")), nullptr);
    EXPECT_EQ(d.text(QStringLiteral("inviteLink")), QStringLiteral("https://testavia.app/invite/") + sent->token);
    EXPECT_EQ(d.snacks().current().title, QStringLiteral("The invitation link for Nadia Rahman is ready to copy and share."));
    // Issue 32's acceptance finds it by its token.
    const auto found = invitationByToken(d.surface().state(), sent->token);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->recipientId, QStringLiteral("rec-new"));

    // Copy: the link as plain text, "Copied", the notice; "Done" closes.
    d.press(QStringLiteral("inviteCopy"));
    EXPECT_EQ(d.t.clipboard->text(), QStringLiteral("https://testavia.app/invite/") + sent->token);
    EXPECT_EQ(d.text(QStringLiteral("inviteCopy")), QStringLiteral("Copied"));
    d.snacks().dismiss();
    EXPECT_EQ(d.snacks().current().title, QStringLiteral("Invitation link copied"));
    d.press(QStringLiteral("inviteDone"));
    EXPECT_TRUE(d.probe.waitFor([&] { return d.visible(QStringLiteral("inviteRecipientContent")) == nullptr; }));
}

TEST(InviteRecipientDialog, TwoSendsInOneMillisecondGetDifferentTokens)
{
    Dialog d(QStringLiteral("rec-new"));
    d.sendWith();
    const QString first = d.invitationOf(QStringLiteral("rec-new"))->token;
    d.press(QStringLiteral("inviteDone"));
    EXPECT_TRUE(d.probe.waitFor([&] { return d.visible(QStringLiteral("inviteRecipientContent")) == nullptr; }));
    d.open(QStringLiteral("rec-board"));
    d.sendWith();
    const QString second = d.invitationOf(QStringLiteral("rec-board"))->token;
    EXPECT_NE(first, second);
}

TEST(InviteRecipientDialog, NeverExpireStoresFiftyYears)
{
    Dialog d(QStringLiteral("rec-new"));
    d.sendWith(0);
    EXPECT_EQ(d.invitationOf(QStringLiteral("rec-new"))->expiresAt, isoAt(startMs + 18250 * dayMs));
}

TEST(InviteRecipientDialog, AResendKeepsTokenAndLinkAndTakesTheChosenExpiry)
{
    Dialog d(QStringLiteral("rec-live"));
    const DemoRecipientInvitation before = *d.invitationOf(QStringLiteral("rec-live"));
    d.t.clock->advanceMs(5000);
    d.press(QStringLiteral("inviteNext"));
    d.retype(QStringLiteral("inviteMessage"), QStringLiteral("   "));
    d.press(QStringLiteral("inviteNext"));
    EXPECT_EQ(d.text(QStringLiteral("inviteSend")), QStringLiteral("Resend invitation"));
    d.press(QStringLiteral("inviteValidity_60"));
    d.press(QStringLiteral("inviteSend"));
    ASSERT_EQ(d.step(), 4);
    const DemoRecipientInvitation after = *d.invitationOf(QStringLiteral("rec-live"));
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.token, QStringLiteral("tok-live"));
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(after.message, QStringLiteral("Please register before the audit."));
    EXPECT_EQ(after.expiresAt, isoAt(startMs + 5000 + 60 * dayMs));
    EXPECT_EQ(after.sentAt, isoAt(startMs + 5000));
    EXPECT_EQ(d.text(QStringLiteral("inviteLink")), QStringLiteral("https://testavia.app/invite/tok-live"));
}

TEST(InviteRecipientDialog, AnExpiredOrRevokedInvitationIsRenewedWithANewToken)
{
    for (const char* id : {"rec-expired", "rec-revoked"}) {
        SCOPED_TRACE(id);
        const QString recipient = QString::fromLatin1(id);
        Dialog d(recipient);
        const DemoRecipientInvitation old = *d.invitationOf(recipient);
        EXPECT_EQ(d.model()->property("mode").toString(), QStringLiteral("send"));
        EXPECT_EQ(d.text(QStringLiteral("inviteTitle")), QStringLiteral("Send invitation"));
        d.sendWith(14);
        const DemoRecipientInvitation fresh = *d.invitationOf(recipient);
        EXPECT_NE(fresh.token, old.token);
        EXPECT_NE(fresh.id, old.id);
        EXPECT_EQ(fresh.expiresAt, isoAt(startMs + 14 * dayMs));
        EXPECT_EQ(d.statusOf(recipient), QStringLiteral("sent"));
        // The old link is dead: the store keeps one invitation per recipient.
        EXPECT_FALSE(invitationByToken(d.surface().state(), old.token));
        EXPECT_TRUE(invitationByToken(d.surface().state(), fresh.token));
    }
}

TEST(InviteRecipientDialog, ClosesFromOutsideAtEveryStepWithNothingRecorded)
{
    Dialog d(QStringLiteral("rec-new"));
    const auto before = d.surface().state().recipientInvitations.size();
    for (int step = 1; step <= 3; ++step) {
        if (step > 1) {
            d.open(QStringLiteral("rec-new"));
            for (int i = 1; i < step; ++i)
                d.press(QStringLiteral("inviteNext"));
        }
        ASSERT_EQ(d.step(), step);
        QTest::mouseClick(d.probe.window(), Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_TRUE(d.probe.waitFor([&] { return d.visible(QStringLiteral("inviteRecipientContent")) == nullptr; }))
            << step;
        // The caller's wait ends with the dialog.
        EXPECT_TRUE(d.probe.waitFor([&] { return d.shown->isReady(); })) << step;
    }
    EXPECT_EQ(d.surface().state().recipientInvitations.size(), before);
    // Esc closes too; the veil is black at 55 %.
    d.open(QStringLiteral("rec-new"));
    QQuickItem* veil = d.visible(QStringLiteral("inviteRecipientBarrier"));
    ASSERT_NE(veil, nullptr);
    const QColor veilColor = veil->property("color").value<QColor>();
    EXPECT_EQ(veilColor.rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(veilColor.alphaF(), 0.55, 0.005);
    QTest::keyClick(d.probe.window(), Qt::Key_Escape);
    EXPECT_TRUE(d.probe.waitFor([&] { return d.visible(QStringLiteral("inviteRecipientContent")) == nullptr; }));
}

TEST(InviteRecipientDialog, ArabicIsMirroredAndTheLinkReadsLeftToRight)
{
    Dialog d(QStringLiteral("rec-new"), QStringLiteral("ar"));
    QQuickItem* title = d.visible(QStringLiteral("inviteTitle"));
    QQuickItem* close = d.visible(QStringLiteral("inviteClose"));
    ASSERT_TRUE(title && close);
    // The close button stands at the left, the title starts at the right.
    EXPECT_LT(close->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x());
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(d.text(QStringLiteral("inviteTitle")), QStringLiteral("إرسال الدعوة"));
    QQuickItem* back = d.visible(QStringLiteral("inviteBack"));
    QQuickItem* next = d.visible(QStringLiteral("inviteNext"));
    EXPECT_GT(back->mapToScene({0, 0}).x(), next->mapToScene({0, 0}).x());
    d.sendWith();
    QQuickItem* link = d.visible(QStringLiteral("inviteLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
    EXPECT_TRUE(link->property("text").toString().startsWith(u"https://testavia.app/invite/"));
}

TEST(InviteRecipientDialog, FromQmlAndThroughEveryStepByTheKeyboard)
{
    TestScope t({{customerSurfaceKey, fixtureDocument()}}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    QuickProbe probe(*t.scope, QByteArray(R"(
        import QtQuick
        import Testavia.Features.Pellory
        import Testavia.Navigation
        Window {
            id: window
            width: 900
            height: 800
            property bool finished: false
            property PageScopes scopes
            function open(id) {
                InviteRecipientModals.show(window.contentItem, window.scopes, "send", "", id).then(() => window.finished = true);
            }
        })"), {900, 800});
    PageScopes scopes(t.scope->registry());
    probe.window()->setProperty("scopes", QVariant::fromValue(&scopes));
    QMetaObject::invokeMethod(probe.window(), "open", Q_ARG(QVariant, QStringLiteral("rec-new")));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("inviteRecipientContent")));
    EXPECT_TRUE(probe.waitFocus(QStringLiteral("tavInputLine")));
    const auto focused = [&] {
        QQuickItem* item = probe.window()->activeFocusItem();
        for (QQuickItem* up = item; up; up = up->parentItem())
            if (up->objectName().startsWith(u"invite"))
                return up->objectName();
        return item ? item->objectName() : QString();
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(probe.window(), k, m);
        EXPECT_TRUE(probe.idle());
    };
    // Step 1 in Tab order; Back does nothing yet and is passed by.
    QStringList order{focused()};
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        order.append(focused());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("inviteName"), QStringLiteral("inviteEmail"),
                                  QStringLiteral("invitePhone"), QStringLiteral("inviteRelationship"),
                                  QStringLiteral("inviteNext"), QStringLiteral("inviteClose")}));
    key(Qt::Key_Backtab);
    key(Qt::Key_Space);
    // Step 2: the message first; a blank owner name signs as the fixed one.
    EXPECT_EQ(focused(), QStringLiteral("inviteMessage"));
    EXPECT_TRUE(probe.text(QStringLiteral("inviteCounter")).startsWith(u"The message is signed by Edward Kingsley."));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("inviteBack"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("inviteNext"));
    key(Qt::Key_Return);
    // Step 3: a tile chosen with Space, then the send.
    QQuickItem* tile = probe.require(QStringLiteral("inviteValidity_7"));
    tile->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    // The other four tiles, Back, then the send.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("inviteSend"));
    key(Qt::Key_Return);
    ASSERT_TRUE(probe.waitShown(QStringLiteral("inviteStep4")));
    DemoSurfaceController& store = t.scope->feature<SurfaceScope>().demoSurface();
    EXPECT_EQ(recipientStatusOf(store.state().recipientInvitations, QStringLiteral("rec-new"), demoNowIso(*t.clock))
                  .latest.value()
                  ->expiresAt,
              isoAt(startMs + 7 * dayMs));
    // Esc closes, and the promise settles.
    key(Qt::Key_Escape);
    EXPECT_TRUE(probe.waitFor([&] { return probe.window()->property("finished").toBool(); }));
    EXPECT_TRUE(probe.waitHidden(QStringLiteral("inviteRecipientContent")));
}

TEST(InviteRecipientDialog, TheLinkBaseIsTheScopesSetting)
{
    TestScope t({{customerSurfaceKey, fixtureDocument()}},
                [](AppScopeOptions& o) { o.services.linkBaseUrl = QStringLiteral("https://links.example.test"); });
    InviteRecipientModel model;
    model.setRecipientId(QStringLiteral("rec-new"));
    ScopeRegistry& scope = t.scope->registry();
    model.attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
                  .clock = t.clock.get(),
                  .clipboard = t.clipboard.get(),
                  .snacks = &scope.get<SnackMessenger>(),
                  .linkBaseAddress = t.scope->services().linkBaseUrl});
    model.next();
    model.next();
    ASSERT_TRUE(model.send());
    EXPECT_TRUE(model.link().startsWith(u"https://links.example.test/invite/"));
    // A clipboard that refuses leaves the flag down.
    t.clipboard->failWrites = true;
    SnackMessenger& snacks = scope.get<SnackMessenger>();
    snacks.dismiss();
    EXPECT_FALSE(model.copyLink());
    EXPECT_FALSE(model.copied());
    EXPECT_EQ(snacks.current().title, QStringLiteral("The link could not be copied."));
}

TEST(InvitationTools, TavSurfaceHintsRolesAndReadsAStatus)
{
    const QString tool = QStringLiteral(TAV_SURFACE_TOOL);
    test::ToolRun run = test::runTool(tool, {QStringLiteral("--role-hint"), QStringLiteral("Christine")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.trimmed(), QByteArray("\"HR Manager\""));

    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc.json"));
    QFile file(doc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtureDocument().toUtf8());
    file.close();
    const struct {
        const char* recipient;
        std::int64_t nowMs;
        const char* status;
        const char* token;
    } cases[] = {
        {"rec-live", startMs, "sent", "tok-live"},
        {"rec-live", startMs + 4 * dayMs, "expired", "tok-live"},
        {"rec-revoked", startMs, "revoked", "tok-revoked"},
        {"rec-new", startMs, "pending", nullptr},
    };
    for (const auto& c : cases) {
        run = test::runTool(tool, {QStringLiteral("--doc"), doc, QStringLiteral("--now"), QString::number(c.nowMs),
                                   QStringLiteral("--recipient-status"), QString::fromLatin1(c.recipient)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject out = run.json();
        EXPECT_EQ(out.value(QStringLiteral("status")).toString(), QString::fromLatin1(c.status)) << c.recipient;
        if (c.token)
            EXPECT_EQ(out.value(QStringLiteral("invitation")).toObject().value(QStringLiteral("token")).toString(),
                      QString::fromLatin1(c.token));
        else
            EXPECT_TRUE(out.value(QStringLiteral("invitation")).isNull());
    }
    // A preference file as the application keeps it, read without writing to it.
    const QString prefs = dir.filePath(QStringLiteral("preferences.json"));
    QFile prefsFile(prefs);
    ASSERT_TRUE(prefsFile.open(QIODevice::WriteOnly));
    const QJsonObject values{{customerSurfaceKey, QJsonObject{{QStringLiteral("string"), fixtureDocument()}}}};
    prefsFile.write(QJsonDocument(QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("values"), values}}).toJson());
    prefsFile.close();
    const QByteArray before = [&] {
        QFile f(prefs);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    run = test::runTool(tool, {QStringLiteral("--prefs"), prefs, QStringLiteral("--now"), QString::number(startMs),
                               QStringLiteral("--recipient-status"), QStringLiteral("rec-live")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("status")).toString(), QStringLiteral("sent"));
    QFile after(prefs);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    run = test::runTool(tool, {QStringLiteral("--prefs"), prefs, QStringLiteral("--doc"), doc,
                               QStringLiteral("--recipient-status"), QStringLiteral("rec-live")});
    EXPECT_EQ(run.exitCode, 2);

    // The new argument of updateRecipientInvitation.
    QProcess process;
    process.start(tool, {QStringLiteral("--doc"), doc, QStringLiteral("--now"), QString::number(startMs)});
    process.write(R"({"op":"updateRecipientInvitation","args":["inv-rec-live-sent",null,"2024-01-01T00:00:00.000Z"],"expiresAt":"2030-01-01T00:00:00.000Z"})"
                  "\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const DemoSurfaceState written = DemoSurfaceState::fromText(QString::fromUtf8(process.readAllStandardOutput()));
    const RecipientStatus renewed = recipientStatusOf(written.recipientInvitations, QStringLiteral("rec-live"),
                                                      nowText);
    ASSERT_TRUE(renewed.latest);
    EXPECT_EQ((*renewed.latest)->expiresAt, QStringLiteral("2030-01-01T00:00:00.000Z"));
    EXPECT_EQ((*renewed.latest)->token, QStringLiteral("tok-live"));
    EXPECT_EQ((*renewed.latest)->message, QStringLiteral("Please register before the audit."));
}

TEST(InviteRecipientDialog, TheSentLinkOpensTheAcceptanceAndTheRecipientRegisters)
{
    Dialog d(QStringLiteral("rec-new"));
    // A trial (below) sends at today's date, so the link is live when the application opens it.
    const QString trial = qEnvironmentVariable("TAV_INVITE_TRIAL_PREFS");
    if (!trial.isEmpty())
        d.t.clock->advanceMs(std::max<std::int64_t>(0, QDateTime::currentMSecsSinceEpoch() - d.t.clock->nowMs()));
    d.sendWith();
    const QString link = d.text(QStringLiteral("inviteLink"));
    const QString token = link.mid(link.lastIndexOf(u'/') + 1);
    d.press(QStringLiteral("inviteDone"));
    ASSERT_TRUE(d.probe.waitFor([&] { return d.visible(QStringLiteral("inviteRecipientContent")) == nullptr; }));

    // For a person's trial (TAV_INVITE_TRIAL_PREFS names a file): the store
    // as a preference file, its document in the clear as an earlier build kept
    // it, to start the application on.
    if (!trial.isEmpty()) {
        QFile out(trial);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QJsonObject document{{customerSurfaceKey,
                                    QJsonObject{{QStringLiteral("string"),
                                                 QString::fromStdString(d.surface().state().toDocument())}}}};
        out.write(QJsonDocument(QJsonObject{{QStringLiteral("format"), 1}, {QStringLiteral("values"), document}})
                      .toJson());
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        std::printf("trial token: %s\n", qPrintable(token));
    }

    // The path the link names, in the application.
    d.t.scope->router().go(QStringLiteral("/en/invite/") + token);
    ASSERT_TRUE(d.probe.idle());
    QQuickItem* name = d.visible(QStringLiteral("inviteNameInput"));
    ASSERT_NE(name, nullptr);
    d.probe.type(name, QStringLiteral("Nadia Rahman"));
    d.probe.type(d.visible(QStringLiteral("invitePasswordInput")), QStringLiteral("correct horse"));
    d.probe.type(d.visible(QStringLiteral("inviteConfirmInput")), QStringLiteral("correct horse"));
    QQuickItem* submit = d.visible(QStringLiteral("inviteSubmit"));
    ASSERT_NE(submit, nullptr);
    d.probe.reveal(submit);
    d.probe.click(submit);
    EXPECT_TRUE(d.probe.waitFor([&] { return d.t.scope->router().location() == u"/en/inbox"; }));
    EXPECT_EQ(d.statusOf(QStringLiteral("rec-new")), QStringLiteral("registered"));

    // tav_surface reads the stored document the same way.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("doc.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(d.surface().state().toDocument()));
    file.close();
    const test::ToolRun run = test::runTool(
        QStringLiteral(TAV_SURFACE_TOOL), {QStringLiteral("--doc"), file.fileName(), QStringLiteral("--now"),
                                           QString::number(d.t.clock->nowMs()), QStringLiteral("--recipient-status"),
                                           QStringLiteral("rec-new")});
    EXPECT_EQ(run.json().value(QStringLiteral("status")).toString(), QStringLiteral("registered"));
}

TEST(InviteRecipientPictures, FourStepsInEnglishAndArabicDarkAndLight)
{
    for (const bool dark : {true, false}) {
        for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
            const QString base = locale + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            SCOPED_TRACE(base.toStdString());
            Dialog d(QStringLiteral("rec-live"), locale, dark);
            d.shot(base + QStringLiteral("-1-recipient"));
            d.press(QStringLiteral("inviteNext"));
            d.shot(base + QStringLiteral("-2-message"));
            d.press(QStringLiteral("inviteNext"));
            d.press(QStringLiteral("inviteValidity_60"));
            d.shot(base + QStringLiteral("-3-expiry"));
            d.press(QStringLiteral("inviteSend"));
            d.press(QStringLiteral("inviteCopy"));
            d.shot(base + QStringLiteral("-4-link"));
        }
    }
}
