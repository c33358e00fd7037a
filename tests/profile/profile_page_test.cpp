// The profile page in the application's window over a vault in memory with
// an empty sign-up profile: nothing while locked, the invitations of an empty
// profile, the facts as shown, redraws after a save and after a write of the
// vault, the three ways into the editor, text from outside shown as written,
// the content column and Arabic.
#include "app/router/router.h"
#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/profile/profile_page.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;
using tav::test::visibleByName;

namespace {

// Draws the profile page in a test window and checks, by the object names of its items, what it
// shows as its sources change. ProfileWindow first registers seams that hand out a vault in memory
// and a blank sign-up profile, then builds the window on the same scope. A typical test unlocks,
// saves an account profile or writes to the vault, and opens the page; the unlock has to come
// before opening, since a locked page does not show its scroll area. A redraw follows its cause
// with a delay, so a changed text is waited for before its neighbours are read.
class EmptySignupStore final : public SignupProfileStore {
public:
    QCoro::Task<SignupProfile> read() override { co_return SignupProfile{}; }
};

// The seam factories hold `this`, so the object must stay where it was built for as long as the
// scope may call them. The probe sits behind a pointer because it has to be built in the
// constructor's body, after the seams are registered; a plain member would be built before that
// body runs.
struct ProfileWindow {
    explicit ProfileWindow(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        vault = std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, t.clock);
        // Hands the same vault to each unlocked session, so what a test writes through `vault` is
        // what the page reads.
        vaultSeam.make = [this](const VaultSessionUnlocked&) { return vault; };
        signupSeam.make = [](const VaultSessionState&) { return std::make_shared<EmptySignupStore>(); };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return vaultSeam; });
        t.scope->registry().provide<SignupProfileStoreSeam>([this]() -> SignupProfileStoreSeam& { return signupSeam; });
        // The window last: what it builds reads the stand-ins.
        probe = std::make_unique<QuickProbe>(*t.scope, size);
        t.scope->router().setDeveloperPages(false);
    }
    void unlock()
    {
        // The seams above ignore the session they are given, so these texts and the default key
        // material have no say in which vault or sign-up profile is read.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    // Waits for the save to finish. Saving a default AccountProfile clears the name an earlier
    // save had set.
    void save(AccountProfile account) { await(t.scope->feature<AccountScope>().accountProfile().save(std::move(account))); }
    // The page at `location`, drawn once the profile is there.
    void open(const QString& location = QStringLiteral("/en/profile"))
    {
        t.scope->router().go(location);
        // The screen is shown while locked too, the scroll area is not, so the second wait is the
        // one that needs an unlocked session. A failed ASSERT leaves open() alone; the calling
        // test goes on.
        ASSERT_TRUE(probe->waitShown(QStringLiteral("profileScreen")));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("profileScroll")));
        EXPECT_TRUE(probe->idle());
    }
    QString text(const char* name) { return probe->text(QString::fromLatin1(name)); }

    TestScope t;
    std::unique_ptr<QuickProbe> probe;
    std::shared_ptr<MemoryVaultRepository> vault;
    VaultRepositorySeam vaultSeam;
    SignupProfileStoreSeam signupSeam;
};

} // namespace

TEST(ProfilePage, FactsShowADashForBlanksAndLanguagesByTheirOwnNames)
{
    // Blanks count as empty when the dash is chosen, but a value with something in it comes back
    // untrimmed: three spaces give "-", while " +33 " keeps both its spaces.
    const std::pair<const char*, const char*> dashes[] = {{"", "-"}, {"   ", "-"}, {" +33 ", " +33 "}, {"UTC", "UTC"}};
    for (const auto& [given, shown] : dashes)
        EXPECT_EQ(orDash(QString::fromUtf8(given)), QString::fromUtf8(shown)) << given;
    // A code without a name in the table of languages comes back unchanged, so "de" stays "de" and
    // an empty code stays empty.
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"fr", "Français"}, {"es", "Español"}, {"ar", "العربية"}, {"de", "de"}, {"", ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(profileLanguageName(QString::fromUtf8(code)), QString::fromUtf8(name)) << code;
}

TEST(ProfilePage, LockedItDrawsNothing)
{
    // The name is saved before the page opens, so its absence below comes from the lock and not
    // from a lack of data.
    ProfileWindow w;
    AccountProfile account;
    account.firstName = QStringLiteral("Ana");
    w.save(account);
    w.t.scope->router().go(QStringLiteral("/en/profile"));
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileScreen")));
    // The checks for absence mean something once drawing has settled; made earlier, they would
    // pass on a page that was merely late.
    EXPECT_TRUE(w.probe->idle());
    QQuickItem* screen = w.probe->require(QStringLiteral("profileScreen"));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("profileScroll")));
    EXPECT_TRUE(screen->childrenRect().isEmpty()) << "an area of no size";
    EXPECT_EQ(w.probe->byText(QStringLiteral("Ana")), nullptr);
}

TEST(ProfilePage, AnEmptyProfileInvitesTheOwnerToAddANameAndAnAddress)
{
    ProfileWindow w;
    w.unlock();
    AccountProfile account;
    // Blanks alone count as no number, so the phone row must show the dash and not three spaces.
    account.phone = QStringLiteral("   ");
    w.save(account);
    w.open();
    EXPECT_EQ(w.text("profileInitials"), QStringLiteral("-"));
    EXPECT_EQ(w.text("profileName"), QStringLiteral("Add your name"));
    EXPECT_EQ(w.text("profileEmail"), QStringLiteral("Add your email"));
    EXPECT_EQ(w.text("profileValue_email"), QStringLiteral("Add your email"));
    EXPECT_EQ(w.text("profileValue_fullName"), QStringLiteral("Add your name"));
    EXPECT_EQ(w.text("profileValue_phone"), QStringLiteral("-"));
    // Nothing in this test sets a language, yet the row must name one, where the blank phone and
    // time zone get a dash.
    EXPECT_EQ(w.text("profileValue_language"), QStringLiteral("English"));
    EXPECT_EQ(w.text("profileValue_timeZone"), QStringLiteral("-"));
    EXPECT_EQ(w.text("profileLabel_language"), QStringLiteral("PREFERRED LANGUAGE"));
}

TEST(ProfilePage, ASaveAndAWriteOfTheVaultRedrawThePage)
{
    ProfileWindow w;
    w.unlock();
    // The page is open before the save, so the texts below prove a redraw and not a first drawing.
    w.open();
    AccountProfile account;
    account.firstName = QStringLiteral("Ana");
    account.lastName = QStringLiteral("Ruiz");
    account.locale = QStringLiteral("ar");
    account.timezone = QStringLiteral("Europe/Madrid");
    w.save(account);
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileName"), QStringLiteral("Ana Ruiz")));
    EXPECT_EQ(w.text("profileInitials"), QStringLiteral("AR"));
    EXPECT_EQ(w.text("profileValue_language"), QStringLiteral("العربية"));
    EXPECT_EQ(w.text("profileValue_timeZone"), QStringLiteral("Europe/Madrid"));

    // The account's name comes first: clear it, and the entry's name shows.
    w.save(AccountProfile{});
    // Waiting for the invitation makes sure the cleared name has been drawn, so the name that
    // appears next can be put down to the write of the vault.
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileName"), QStringLiteral("Add your name")));
    await(w.vault->create(NewVaultEntry{QStringLiteral("edit-personal-profile"), SectionIds::personalIdentification,
                                        QStringLiteral("Profile"),
                                        EntryData{{QStringLiteral("legalFullName"), QStringLiteral("Noor Bakr Salem")}},
                                        {}}));
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileName"), QStringLiteral("Noor Bakr Salem")));
    // The initials come from the first and the last word: "Noor Bakr Salem" gives N and S, and the
    // middle name is left out.
    EXPECT_EQ(w.text("profileInitials"), QStringLiteral("NS"));
    EXPECT_EQ(w.text("profileValue_fullName"), QStringLiteral("Noor Bakr Salem"));
}

TEST(ProfilePage, ThePencilTheCameraAndTheButtonOpenTheEditor)
{
    for (const char* way : {"profilePencil", "profileCamera", "profileEditButton"}) {
        SCOPED_TRACE(way);
        // A new window for each control, since the click leaves the profile page.
        ProfileWindow w;
        w.unlock();
        w.open();
        QQuickItem* control = w.probe->require(QString::fromLatin1(way));
        // A control outside the visible part of the scroll area could not be hit by the click.
        w.probe->reveal(control);
        w.probe->click(control);
        EXPECT_TRUE(w.probe->waitFor([&] { return w.t.scope->router().path() == QStringLiteral("/en/profile/edit"); }));
    }
}

TEST(ProfilePage, NamesFromOutsideShowAsWritten)
{
    ProfileWindow w;
    w.unlock();
    AccountProfile account;
    account.firstName = QStringLiteral("<b>Ana</b>");
    account.phone = QStringLiteral("<i>+34</i>");
    w.save(account);
    w.open();
    for (const char* name : {"profileName", "profileValue_fullName", "profileValue_phone", "profileInitials"}) {
        SCOPED_TRACE(name);
        QQuickItem* item = w.probe->require(QString::fromLatin1(name));
        // Comparing the text is not enough: the property holds the same string even where the tags
        // are drawn as formatting. The plain format is what makes them appear as characters.
        EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText));
    }
    EXPECT_EQ(w.text("profileName"), QStringLiteral("<b>Ana</b>"));
    EXPECT_EQ(w.text("profileValue_phone"), QStringLiteral("<i>+34</i>"));
    EXPECT_EQ(w.text("profileInitials"), QStringLiteral("<"));
}

TEST(ProfilePage, TheContentColumnAndArabic)
{
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        ProfileWindow w(QStringLiteral("ar"), QSize(width, 900));
        w.unlock();
        w.open(QStringLiteral("/ar/profile"));
        QQuickItem* scroll = w.probe->require(QStringLiteral("profileScroll"));
        const qreal area = scroll->width();
        // The column is at most 720 wide and otherwise 48 narrower than the scroll area: an area
        // of 1000 gives 720, one of 700 gives 652.
        EXPECT_EQ(scroll->property("columnWidth").toReal(), std::min<qreal>(720, area - 48));
        EXPECT_EQ(w.text("profileName"), QStringLiteral("أضف اسمك"));
        // Arabic reads from the right: the icon tile stands right of the label.
        QQuickItem* row = w.probe->require(QStringLiteral("profileRow_phone"));
        QQuickItem* label = w.probe->require(QStringLiteral("profileLabel_phone"));
        // Coordinates run from the left in Arabic too, so the label's right edge is its x plus its
        // width. In a row 600 wide it must end before 560.
        const QPointF labelAt = label->mapToItem(row, QPointF(0, 0));
        EXPECT_LT(labelAt.x() + label->width(), row->width() - 40) << "the tile keeps the right edge";
    }
}

TEST(ProfilePage, TheKeyboardReachesTheWaysIntoTheEditorInReadingOrder)
{
    ProfileWindow w;
    w.unlock();
    w.open();
    // Focus is set by hand on the first control only; from there a single Tab must reach the next
    // one, so an extra stop in between fails the test.
    w.probe->require(QStringLiteral("profilePencil"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.probe->waitFocus(QStringLiteral("profilePencil")));
    for (const char* next : {"profileCamera", "profileEditButton"}) {
        QTest::keyClick(w.probe->window(), Qt::Key_Tab);
        // Return acts on whatever has the focus, so the test ends here if a step went astray.
        ASSERT_TRUE(w.probe->waitFocus(QString::fromLatin1(next)));
    }
    QTest::keyClick(w.probe->window(), Qt::Key_Return);
    EXPECT_TRUE(w.probe->waitFor([&] { return w.t.scope->router().path() == QStringLiteral("/en/profile/edit"); }));
}
