// The invite-reviewer dialog over the customer-surface store of a scope on
// the manual clock, driven through the probe: the first step's rule, the
// scope's order, the expiry pills in four languages, the record a send
// stores, the link and its copy, one record per opening, closing before the
// end, the keyboard, Arabic; pictures of the four steps.
#include "app/router/router.h"
#include "design/snack_messenger.h"
#include "features/review/data/review_rules.h"
#include "features/review/invite_reviewer_modal.h"
#include "features/review/invite_reviewer_model.h"
#include "l10n/app_localizations.h"
#include "navigation/page_scopes.h"
#include "prefs/preferences.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Handed to the scope as its link base, so the tests can work out the whole invitation link: this
// base, then /review/, then the token.
const QString linkBase = QStringLiteral("https://links.example");

// The dialog opened over the root view with the scopes of the application.
struct Dialog {
    // Locale and theme go in as preferences, so the application starts with them instead of
    // switching later. When the constructor returns, the page is loaded and the dialog is open on
    // its first step.
    explicit Dialog(const QString& locale = QStringLiteral("en"), bool dark = true, QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
            [](AppScopeOptions& o) {
                o.reduceMotion = true;
                o.services.linkBaseUrl = linkBase;
            }),
          scopes(t.scope->registry()), probe(*t.scope, size)
    {
        t.scope->router().setDeveloperPages(false);
        probe.window()->setProperty("reducedMotion", true);
        EXPECT_TRUE(probe.idle());
        // The locale is also the first segment of the route, so the page under the dialog and the
        // stored preference agree.
        t.scope->router().go(QStringLiteral("/%1/vault/professional-review").arg(locale));
        EXPECT_TRUE(probe.idle());
        open();
    }
    // Kept apart from the constructor so that a test can open the dialog again after closing it.
    // The emplace drops the task of the previous opening, so shown always belongs to the latest
    // one.
    void open()
    {
        shown.emplace(showInviteReviewerModal(probe.window()->contentItem(), &scopes));
        EXPECT_TRUE(probe.waitFor([&] { return visible(QStringLiteral("inviteReviewerScroll")) != nullptr; }));
        EXPECT_TRUE(probe.idle());
    }
    // Judged by what is on screen, not by the task. A test that also needs the opening to have
    // finished waits for shown->isReady() as well.
    bool closed() const { return visible(QStringLiteral("inviteReviewerScroll")) == nullptr; }
    DemoSurfaceController& surface() { return t.scope->feature<SurfaceScope>().demoSurface(); }
    SnackMessenger& snacks() { return t.scope->registry().get<SnackMessenger>(); }
    QQuickItem* visible(const QString& name) const { return visibleByName(probe.window()->contentItem(), name); }
    // Looked up afresh on each call, because a closed dialog takes its model out of reach. Gives
    // null when no dialog is found or its model property holds something else; tests that
    // dereference it must have the dialog open.
    InviteReviewerModel* model() const
    {
        auto* dialog = probe.window()->contentItem()->findChild<QObject*>(QStringLiteral("inviteReviewerModal"));
        return dialog ? qobject_cast<InviteReviewerModel*>(dialog->property("model").value<QObject*>()) : nullptr;
    }
    // The steps count from 1 to 4, so 0 stands for no dialog: an ASSERT_EQ on the step then fails
    // with a readable value instead of following a null pointer.
    int step() const { return model() ? model()->step() : 0; }
    QString text(const QString& name) const
    {
        // The marker text keeps a missing item apart from one that is there with an empty text,
        // and it shows up in the failure message.
        QQuickItem* item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("<absent>");
    }
    QQuickItem* input(const QString& name) const { return QuickProbe::tavInput(visible(name)); }
    // Replaces what a field holds by typing.
    void retype(const QString& name, const QString& text)
    {
        // A fatal assertion in a helper leaves only the helper; the test that called it carries on
        // and reports its own failures after this one.
        ASSERT_NE(visible(name), nullptr) << name.toStdString();
        probe.retype(visible(name), text);
        EXPECT_TRUE(probe.idle());
    }
    // Asks for everything that makes a button usable at once: on screen, enabled, its own acts
    // flag, and full opacity. An absent button also gives false, so a negative check does not
    // prove that the button is there.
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
        // The key goes to the window and from there to the item with active focus, so focus has to
        // move first. The Tab reason makes it count as keyboard focus, as if the user had tabbed
        // there.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(probe.window(), Qt::Key_Return);
        EXPECT_TRUE(probe.idle());
    }
    // Fills both required fields without leaving step one. The defaults satisfy the rule for going
    // on, and the accented name lets a test follow non-ASCII text into the stored record.
    void fillReviewer(const QString& name = QStringLiteral("Maître Sylvie Girard"),
                      const QString& email = QStringLiteral("sylvie@girard.example"))
    {
        retype(QStringLiteral("reviewInviteName"), name);
        retype(QStringLiteral("reviewInviteEmail"), email);
    }
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        // Saving an image does not create missing directories, so the path is made first; mkpath
        // also succeeds when it already exists.
        QDir().mkpath(dir);
        EXPECT_TRUE(probe.idle());
        ASSERT_TRUE(probe.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    // The order of these members matters. The page scopes and the probe are built from the test
    // scope, so it comes first; destruction runs backwards, so the task goes first, then the
    // window, and the scope they rely on goes last.
    TestScope t;
    PageScopes scopes;
    QuickProbe probe;
    // Empty until open() runs; holds the running task of the dialog, which becomes ready once the
    // dialog has ended.
    std::optional<QCoro::Task<void>> shown;
};

} // namespace

TEST(InviteReviewerDialog, StepOneLetsGoOnlyWithANameAndAnAddressOfFiveCharactersWithAnAt)
{
    Dialog d;
    // The dialog puts the focus in a text field by itself; nothing has been clicked or tabbed to
    // yet.
    EXPECT_TRUE(d.probe.waitFocus(QStringLiteral("tavInputLine")));
    EXPECT_FALSE(d.acts(QStringLiteral("reviewInviteNext")));
    const struct {
        const char* name;
        const char* email;
        bool enabled;
    } cases[] = {
        {"   ", "a@b.c", false},
        {"Ana", "a@b", false},
        {"Ana", "a@b.c", true},
        {"Ana", " a@b.c ", true},
        {"Ana", "abcde", false},
    };
    // All rows run in the same dialog, each typing over the last, so the button has to turn off
    // again after a valid row as well as turn on.
    for (const auto& c : cases) {
        d.fillReviewer(QString::fromLatin1(c.name), QString::fromLatin1(c.email));
        EXPECT_EQ(d.acts(QStringLiteral("reviewInviteNext")), c.enabled) << c.name << "|" << c.email;
        // Typing alone must not move the dialog on, even when the entries are valid.
        EXPECT_EQ(d.step(), 1);
    }
    EXPECT_TRUE(d.surface().state().reviewInvitations.isEmpty());
}

TEST(InviteReviewerDialog, StepTwoNeedsOneCategoryAndAddsAReselectedOneAtTheEnd)
{
    Dialog d;
    d.fillReviewer();
    d.press(QStringLiteral("reviewInviteNext"));
    ASSERT_EQ(d.step(), 2);
    // All categories start out selected, which is why other tests can press Next straight through
    // this step.
    EXPECT_EQ(d.model()->scope(), reviewScopeKeys());
    // The first click takes trust out and the second puts it back. It returns at the end instead
    // of its old second place, so the model keeps the order of selection.
    d.probe.click(d.visible(QStringLiteral("reviewScope_trust")));
    d.probe.click(d.visible(QStringLiteral("reviewScope_trust")));
    EXPECT_TRUE(d.probe.idle());
    const QStringList moved{QStringLiteral("will"),      QStringLiteral("insurance"), QStringLiteral("real_estate"),
                            QStringLiteral("financial"), QStringLiteral("business"),  QStringLiteral("digital_assets"),
                            QStringLiteral("trust")};
    EXPECT_EQ(d.model()->scope(), moved);
    // One press on each tile turns off all seven, whatever order the previous clicks left them in.
    for (const QString& key : reviewScopeKeys())
        d.press(QStringLiteral("reviewScope_") + key);
    EXPECT_TRUE(d.model()->scope().isEmpty());
    EXPECT_FALSE(d.acts(QStringLiteral("reviewInviteNext")));
    // A single category is enough to go on, and the summary then shows its label, not the key
    // business.
    d.press(QStringLiteral("reviewScope_business"));
    EXPECT_TRUE(d.acts(QStringLiteral("reviewInviteNext")));
    d.press(QStringLiteral("reviewInviteNext"));
    ASSERT_EQ(d.step(), 3);
    EXPECT_EQ(d.text(QStringLiteral("reviewSummarySections")), QStringLiteral("Business interests"));
}

TEST(InviteReviewerDialog, ThePillsReadInDaysNumberFirstInFourLanguages)
{
    const struct {
        const char* locale;
        const char* labels[4];
    } cases[] = {
        {"en", {"2 days", "3 days", "7 days", "30 days"}},
        {"fr", {"2 jours", "3 jours", "7 jours", "30 jours"}},
        {"es", {"2 días", "3 días", "7 días", "30 días"}},
        {"ar", {"2 يوم", "3 أيام", "7 أيام", "30 يومًا"}},
    };
    // Arabic changes the noun with the number: 3 and 7 share one form, while 30 takes another. A
    // label glued together from a number and one fixed word would fail here.
    for (const auto& c : cases) {
        const AppLocalizations& m = lookupAppLocalizations(QString::fromLatin1(c.locale));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(reviewExpiryLabel(m, reviewExpiryHourChoices().at(i)), QString::fromUtf8(c.labels[i])) << c.locale;
    }
    const AppLocalizations& en = lookupAppLocalizations(u"en");
    // Less than a day stays in hours.
    EXPECT_EQ(reviewExpiryLabel(en, 12), QStringLiteral("12 hours"));
    EXPECT_EQ(reviewExpiryLabel(en, 36), QStringLiteral("2 days")); // a half rounds away from zero
    // Exactly 24 hours already counts as a day, and one day takes the singular.
    EXPECT_EQ(reviewExpiryLabel(en, 24), QStringLiteral("1 day"));

    Dialog d(QStringLiteral("ar"));
    d.fillReviewer();
    d.press(QStringLiteral("reviewInviteNext"));
    d.press(QStringLiteral("reviewInviteNext"));
    ASSERT_EQ(d.step(), 3);
    // The label is searched for inside its own pill, since its name alone does not say which pill
    // it belongs to. 168 hours divided by 24 gives the 7 days expected here.
    EXPECT_EQ(visibleByName(d.visible(QStringLiteral("reviewExpiry_168")), QStringLiteral("reviewExpiryLabel"))
                  ->property("text").toString(),
              QStringLiteral("7 أيام"));
}

TEST(InviteReviewerDialog, SendStoresOnePendingInvitationFirstAndShowsItsLink)
{
    Dialog d;
    // Stored before the send so that the order can be checked: the new invitation must land in
    // front of this one, not behind it.
    DemoReviewInvitation earlier;
    earlier.id = QStringLiteral("inv_earlier");
    earlier.token = QStringLiteral("earlier");
    d.surface().addReviewInvitation(earlier);

    d.fillReviewer(QStringLiteral("  Maître Sylvie Girard  "), QStringLiteral("  A@B.Co "));
    // A message of spaces only counts as no message and is stored as null, not as an empty text.
    d.retype(QStringLiteral("reviewInviteMessage"), QStringLiteral("   "));
    d.press(QStringLiteral("reviewInviteNext"));
    d.press(QStringLiteral("reviewInviteNext"));
    ASSERT_EQ(d.step(), 3);
    EXPECT_EQ(d.text(QStringLiteral("reviewSummaryName")), QStringLiteral("Maître Sylvie Girard"));
    EXPECT_EQ(d.text(QStringLiteral("reviewSummaryEmail")), QStringLiteral("A@B.Co"));
    EXPECT_EQ(d.text(QStringLiteral("reviewSummarySections")),
              QStringLiteral("Will · Trust · Insurance policies · Real estate · Financial accounts · Business "
                             "interests · Digital assets"));

    // Read before the send. The manual clock does not run on by itself, so the record must carry
    // exactly this time.
    const std::int64_t now = d.t.clock->nowMicros();
    d.press(QStringLiteral("reviewInviteSend"));
    ASSERT_EQ(d.step(), 4);
    // A second press, or one while the dialog rebuilds, stores nothing more.
    EXPECT_FALSE(d.model()->send());
    // Queued, so this call is delivered only when idle() below runs the event loop, after the
    // direct call has already been refused.
    QMetaObject::invokeMethod(d.model(), "send", Qt::QueuedConnection);
    EXPECT_TRUE(d.probe.idle());

    const DemoList<DemoReviewInvitation>& stored = d.surface().state().reviewInvitations;
    ASSERT_EQ(stored.size(), 2);
    // A copy, so the later checks on the link do not depend on the list staying as it is.
    const DemoReviewInvitation sent = stored.first().value();
    EXPECT_EQ(stored.at(1)->id, QStringLiteral("inv_earlier"));
    ASSERT_EQ(sent.token.size(), 64);
    // Compared as text, so the order of the keys counts too. The id is inv_ and the first 12 of
    // the token's 64 characters. The expiry was left at its default of 72 hours: 72 times
    // 3'600'000'000 microseconds is 259'200'000'000 after the creation time. Passing all values to
    // one arg() call fills the places in a single pass, so a percent sign inside a value is not
    // taken for a place.
    const QString expected =
        QStringLiteral(R"({"id":"inv_%1","owner_id":"%2","reviewer_email":"a@b.co","reviewer_name":"Maître Sylvie )"
                       R"(Girard","token":"%3","message":null,"scope":["will","trust","insurance","real_estate",)"
                       R"("financial","business","digital_assets"],"status":"pending","expires_at":"%4",)"
                       R"("created_at":"%5","accepted_at":null,"last_active_at":null})")
            .arg(sent.token.left(12), d.surface().recordOwnerId(), sent.token,
                 demoIsoTime(now + 72LL * 3'600'000'000LL), demoIsoTime(now));
    EXPECT_EQ(QString::fromStdString(sent.toJson().dump()), expected);

    EXPECT_EQ(d.text(QStringLiteral("reviewInviteTitle")), QStringLiteral("Invitation ready"));
    EXPECT_EQ(d.snacks().current().title, QStringLiteral("Invitation created"));
    const QString link = linkBase + QStringLiteral("/review/") + sent.token;
    EXPECT_EQ(d.text(QStringLiteral("reviewInviteLinkText")), link);
    EXPECT_EQ(d.model()->link(), link);

    d.press(QStringLiteral("reviewInviteCopy"));
    // The link goes to the clipboard of the test scope, so it can be read back here.
    EXPECT_EQ(d.t.clipboard->text().value_or(QString()), link);
    EXPECT_EQ(d.text(QStringLiteral("reviewInviteCopy")), QStringLiteral("Copied"));
    // The message about the created invitation is still the current one; the one about the copy is
    // read only after it has been dismissed.
    d.snacks().dismiss();
    EXPECT_EQ(d.snacks().current().title, QStringLiteral("Link copied"));
    // A second copy leaves the label at Copied; it does not switch back and forth.
    d.press(QStringLiteral("reviewInviteCopy"));
    EXPECT_EQ(d.text(QStringLiteral("reviewInviteCopy")), QStringLiteral("Copied"));

    d.press(QStringLiteral("reviewInviteDone"));
    EXPECT_TRUE(d.probe.waitFor([&] { return d.closed(); }));
    // The dialog leaving the screen and its task ending are two separate events, so each is waited
    // for.
    EXPECT_TRUE(d.probe.waitFor([&] { return d.shown->isReady(); }));
    EXPECT_EQ(d.surface().state().reviewInvitations.size(), 2);

    // The preference file as written, for a look at the dashboard over it
    // (tav_shot --prefs).
    ASSERT_NE(d.t.reopen(), nullptr);
    const QString kept = QStringLiteral(TAV_SHOTS_DIR "/sent.prefs.json");
    QDir().mkpath(QStringLiteral(TAV_SHOTS_DIR));
    // QFile::copy refuses to overwrite, so the file from an earlier run has to go first.
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(d.t.prefsPath(), kept));
}

TEST(InviteReviewerDialog, ClosingBeforeTheLinkStoresNothingAndOpeningAgainStartsAfresh)
{
    Dialog d;
    // Each round goes as far as its own step and leaves by a different way. One Dialog serves all
    // three: the open() at the end of a round checks the fresh start and also sets up the next
    // round.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        d.fillReviewer();
        // Presses Next one time fewer than the step number: not at all in round 1, twice in round
        // 3.
        for (int s = 1; s < step; ++s)
            d.press(QStringLiteral("reviewInviteNext"));
        ASSERT_EQ(d.step(), step);
        // Rounds 2 and 3 also change a choice, taking out will or picking 720 hours, so that
        // something is there to leak into the next opening. The checks after open() expect all
        // categories and 72 hours again.
        if (step == 2)
            d.press(QStringLiteral("reviewScope_will"));
        if (step == 3)
            d.press(QStringLiteral("reviewExpiry_720"));
        // The close button, Esc, and a press outside the dialog.
        if (step == 1)
            d.press(QStringLiteral("reviewInviteClose"));
        else if (step == 2)
            QTest::keyClick(d.probe.window(), Qt::Key_Escape);
        else
            QTest::mouseClick(d.probe.window(), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_TRUE(d.probe.waitFor([&] { return d.closed(); }));
        EXPECT_TRUE(d.probe.waitFor([&] { return d.shown->isReady(); }));
        EXPECT_TRUE(d.surface().state().reviewInvitations.isEmpty());
        d.open();
        EXPECT_EQ(d.step(), 1);
        EXPECT_EQ(d.model()->scope(), reviewScopeKeys());
        EXPECT_EQ(d.model()->expiryHours(), 72);
        EXPECT_EQ(d.model()->name(), QString());
    }
}

TEST(InviteReviewerDialog, TheKeyboardWalksEachStepWithAVisibleFocus)
{
    Dialog d;
    ASSERT_TRUE(d.probe.waitFocus(QStringLiteral("tavInputLine")));
    // The item with active focus is often an inner part, such as the input line of a field, so
    // this climbs the visual parents until one carries the name. Without any focus it gives false.
    auto focusedWithin = [&](const QString& name) {
        QQuickItem* item = d.probe.window()->activeFocusItem();
        for (; item; item = item->parentItem())
            if (item->objectName() == name)
                return true;
        return false;
    };
    auto tab = [&] {
        QTest::keyClick(d.probe.window(), Qt::Key_Tab);
        EXPECT_TRUE(d.probe.idle());
    };
    EXPECT_TRUE(focusedWithin(QStringLiteral("reviewInviteName")));
    // Types into whatever holds the focus instead of looking the field up, so the entries reach
    // the right fields only if Tab has led there.
    d.probe.type(d.probe.window()->activeFocusItem(), QStringLiteral("Ana"));
    tab();
    EXPECT_TRUE(focusedWithin(QStringLiteral("reviewInviteEmail")));
    d.probe.type(d.probe.window()->activeFocusItem(), QStringLiteral("a@b.c"));
    tab();
    EXPECT_TRUE(focusedWithin(QStringLiteral("reviewInviteMessage")));
    tab();
    // Back is disabled on the first step, so Tab passes it by.
    EXPECT_TRUE(focusedWithin(QStringLiteral("reviewInviteNext")));
    QQuickItem* next = d.visible(QStringLiteral("reviewInviteNext"));
    ASSERT_NE(next, nullptr);
    // Having the focus is not enough: it must count as keyboard focus and its ring must be
    // showing.
    EXPECT_TRUE(next->property("visualFocus").toBool());
    ASSERT_NE(next->property("focusRing").value<QQuickItem*>(), nullptr);
    EXPECT_TRUE(next->property("focusRing").value<QQuickItem*>()->isVisible());
    QTest::keyClick(d.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(d.probe.idle());
    ASSERT_EQ(d.step(), 2);
    // Each tile takes the keyboard; Space toggles it.
    d.visible(QStringLiteral("reviewScope_will"))->forceActiveFocus(Qt::TabFocusReason);
    // Only the first tile is focused directly; reaching the second by Tab shows that the tiles are
    // separate stops in order.
    tab();
    EXPECT_TRUE(focusedWithin(QStringLiteral("reviewScope_trust")));
    QTest::keyClick(d.probe.window(), Qt::Key_Space);
    EXPECT_TRUE(d.probe.idle());
    EXPECT_FALSE(d.model()->scope().contains(QStringLiteral("trust")));
    // Pressed while a tile has the focus, so Esc must close the dialog from inside its content
    // too.
    QTest::keyClick(d.probe.window(), Qt::Key_Escape);
    EXPECT_TRUE(d.probe.waitFor([&] { return d.closed(); }));
    EXPECT_TRUE(d.surface().state().reviewInvitations.isEmpty());
}

TEST(InviteReviewerDialog, ScrollsWhenTallerThanTheWindowAndKeepsTheFocusInView)
{
    Dialog d(QStringLiteral("en"), true, QSize(1280, 560));
    d.fillReviewer();
    d.press(QStringLiteral("reviewInviteNext"));
    ASSERT_EQ(d.step(), 2);
    auto* scroll = qobject_cast<QQuickItem*>(d.visible(QStringLiteral("inviteReviewerScroll")));
    ASSERT_NE(scroll, nullptr);
    // In a window 560 high the scroll area may take at most 528, which keeps the dialog from
    // filling the full height.
    EXPECT_LE(scroll->height(), 560 - 32);
    // The content must really overflow; otherwise the checks below would pass without any
    // scrolling.
    EXPECT_GT(scroll->property("contentHeight").toReal(), scroll->height());
    auto inView = [&](QQuickItem* item) {
        // Maps the item into the scroll area's own coordinates, where 0 is its top edge. Only top
        // and bottom are compared, and the whole item must fit, not just a part of it.
        const QRectF shown = item->mapRectToItem(scroll, QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= 0 && shown.bottom() <= scroll->height();
    };
    // From the first tile to the last control, each focused item is brought into view.
    for (const QString& name : {QStringLiteral("reviewScope_will"), QStringLiteral("reviewScope_digital_assets"),
                                QStringLiteral("reviewInviteNext"), QStringLiteral("reviewScope_will")}) {
        QQuickItem* item = d.visible(name);
        ASSERT_NE(item, nullptr);
        // The list of names ends with the first tile again, so the view has to scroll back up as
        // well as down.
        item->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(d.probe.waitFor([&] { return inView(item); })) << name.toStdString();
    }
}

TEST(InviteReviewerDialog, ArabicIsMirroredAndTheLinkReadsLeftToRight)
{
    Dialog d(QStringLiteral("ar"));
    EXPECT_EQ(d.text(QStringLiteral("reviewInviteTitle")), QStringLiteral("دعوة مراجع محترف"));
    QQuickItem* close = d.visible(QStringLiteral("reviewInviteClose"));
    QQuickItem* scroll = d.visible(QStringLiteral("inviteReviewerScroll"));
    ASSERT_TRUE(close && scroll);
    // The close button stands at the left edge in Arabic.
    EXPECT_LT(close->mapToItem(scroll, QPointF()).x(), scroll->width() / 2);
    d.fillReviewer();
    d.press(QStringLiteral("reviewInviteNext"));
    d.press(QStringLiteral("reviewInviteNext"));
    d.press(QStringLiteral("reviewInviteSend"));
    ASSERT_EQ(d.step(), 4);
    QQuickItem* link = d.visible(QStringLiteral("reviewInviteLinkText"));
    ASSERT_NE(link, nullptr);
    // The effective alignment is the one left after mirroring, so this shows that the link stays
    // at the left although the dialog around it is turned.
    EXPECT_EQ(link->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));
    // The token differs with each send, so only the fixed beginning is compared.
    EXPECT_TRUE(link->property("text").toString().startsWith(linkBase + QStringLiteral("/review/")));
}

// Two sizes, two themes and two languages make 8 dialogs with four pictures each, 32 files in all.
// The pictures are for looking at: the test checks that they are saved, not what they show.
TEST(InviteReviewerPictures, FourStepsInEnglishAndArabicDarkAndLightWideAndNarrow)
{
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // Every varying value is part of the name, so no picture overwrites another, as in
                // en-1280x900-dark-1-reviewer.png.
                const QString base = QStringLiteral("%1-%2x%3-%4")
                                         .arg(locale)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                SCOPED_TRACE(base.toStdString());
                // A new dialog for each combination, since locale, theme and size are fixed when
                // it is built.
                Dialog d(locale, dark, size);
                d.fillReviewer();
                d.retype(QStringLiteral("reviewInviteMessage"),
                         QStringLiteral("Please focus on the trust structure."));
                d.shot(base + QStringLiteral("-1-reviewer"));
                d.press(QStringLiteral("reviewInviteNext"));
                // Takes one category out so that the picture shows a tile that is off beside those
                // that are on.
                d.press(QStringLiteral("reviewScope_trust"));
                d.shot(base + QStringLiteral("-2-scope"));
                d.press(QStringLiteral("reviewInviteNext"));
                d.shot(base + QStringLiteral("-3-confirm"));
                d.press(QStringLiteral("reviewInviteSend"));
                // Copied before the picture is taken, so the last step is shown with its button
                // already reading as copied.
                d.press(QStringLiteral("reviewInviteCopy"));
                d.shot(base + QStringLiteral("-4-link"));
            }
        }
    }
}
