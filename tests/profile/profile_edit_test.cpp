// The profile editor: the seed, the code's draw and the editor in the
// application's window over a vault in memory, a stand-in code sender and the
// manual clock: the drop-downs, the e-mail address following the merged
// profile, the first-name check, the phone table, wrong and right codes, the
// return after 450 ms, cancelling, a failed send, a failed write, and a log
// that never holds a code.
#include "app/router/router.h"
#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "features/profile/profile_code.h"
#include "features/profile/profile_edit_page.h"
#include "features/profile/profile_scope.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/read_only_folder.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Reads back as a default profile, so the names, phones and addresses in the tests come from what
// each test saves or writes itself.
class EmptySignupStore final : public SignupProfileStore {
public:
    QCoro::Task<SignupProfile> read() override { co_return SignupProfile{}; }
};

// Keeps what it is given; throws while `failing`.
class StandInSender final : public PhoneCodeSender {
public:
    QCoro::Task<void> send(QString phone, QString code) override
    {
        // As send() is a coroutine, the exception is kept in the task and reaches the caller where
        // it awaits, not at the call. The check stands before the append, so a failed send leaves
        // no record in `sent`.
        if (failing)
            throw PhoneCodeException(QStringLiteral("locked"));
        sent.append({phone, code});
        co_return;
    }
    // Phone first, code second, in order of sending. Tests read the code here, since the page
    // never shows it to them, and count the entries to prove that a press sent nothing or sent
    // again.
    QList<std::pair<QString, QString>> sent;
    // Read at each send, so a test can switch it between two presses of the same page.
    bool failing = false;
};

// Every message logged while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        // The list is set before the handler goes in, so the first message already has a place to
        // go. Qt takes a plain function pointer here, which cannot carry an object; the static
        // pointer links it to this instance, hence one instance at a time.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&CapturedLog::handle);
    }
    ~CapturedLog()
    {
        // Reverse order of the constructor: the former handler is back before the pointer is
        // cleared. Messages captured in between are not passed on to that handler.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// The application's window with an unlocked session, ready for the editor. The usual order in a
// test is save() or writeIdentity() for the stored data, open(), then edits and press(). The
// registered lambdas hold `this`, so the object has to stay at one address.
struct EditWindow {
    explicit EditWindow(const QString& locale = QStringLiteral("en"), QSize size = {1280, 900})
        : t({{PrefKeys::locale, locale}}, [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        // Shares the manual clock of the scope, so the vault and the page see the same time.
        vault = std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, t.clock);
        // Hands out the same vault at each call, so the handle kept here sees the entries the
        // application works with, and a second unlock finds them again.
        vaultSeam.make = [this](const VaultSessionUnlocked&) { return vault; };
        signupSeam.make = [](const VaultSessionState&) { return std::make_shared<EmptySignupStore>(); };
        codeSeam.sender = sender;
        // The three seams are registered before the window is built and the session unlocked, so
        // that whatever these steps create already finds the vault, signup store and sender of the
        // test.
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return vaultSeam; });
        t.scope->registry().provide<SignupProfileStoreSeam>([this]() -> SignupProfileStoreSeam& { return signupSeam; });
        t.scope->registry().provide<ProfileCodeSeam>([this]() -> ProfileCodeSeam& { return codeSeam; });
        probe = std::make_unique<QuickProbe>(*t.scope, size);
        t.scope->router().setDeveloperPages(false);
        // Comes last: the vault is asked for with an unlocked session, and by now its seam is in
        // place. The lock test repeats this call with equal arguments to come back to the same
        // session data.
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    AccountProfileController& account() { return t.scope->feature<AccountScope>().accountProfile(); }
    // Goes through the application's own controller and waits for it, so state() holds the profile
    // before open() seeds the form from it.
    void save(AccountProfile profile) { await(account().save(std::move(profile))); }
    // Writes into the vault directly, past the account. Called before open() it feeds the seed;
    // called afterwards it tests how an open form reacts to a changed merged profile.
    void writeIdentity(EntryData data)
    {
        await(vault->create(NewVaultEntry{kMyIdentitySlug, SectionIds::myIdentity, QStringLiteral("Me"), std::move(data), {}}));
    }
    // An ASSERT here ends only this method, not the test that called it; the failure is still
    // recorded. The screen is awaited before the scroll because the scroll is drawn only while
    // unlocked, and idle() lets the form settle before the first edit.
    void open(const QString& location = QStringLiteral("/en/profile/edit"))
    {
        t.scope->router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("profileEditScreen")));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("profileEditScroll")));
        ASSERT_TRUE(probe->idle());
    }
    ProfileEditPage& page()
    {
        // The page object is looked up below the screen item, so the screen has to be shown first,
        // and the reference is good only as long as that screen lives.
        auto* found = probe->require(QStringLiteral("profileEditScreen"))->findChild<ProfileEditPage*>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    QString text(const char* name) { return probe->text(QString::fromLatin1(name)); }
    QString field(const char* name)
    {
        // The named item is the whole field; the typed text is a property of the input inside it.
        return QuickProbe::tavInput(probe->require(QString::fromLatin1(name)))->property("text").toString();
    }
    void retype(const char* name, const QString& text) { probe->retype(probe->require(QString::fromLatin1(name)), text); }
    // Types key by key instead of setting the text, so the field's filter meets each character as
    // it does with a real keyboard. Whatever stood there is selected and deleted first; an empty
    // code therefore just clears the field.
    void typeCode(const QString& code)
    {
        QQuickItem* input = probe->require(QStringLiteral("field-code"));
        probe->reveal(input);
        // Key events go to the item with the active focus, so without this they would miss the
        // code field.
        input->forceActiveFocus(Qt::TabFocusReason);
        QTest::keySequence(probe->window(), QKeySequence::SelectAll);
        QTest::keyClick(probe->window(), Qt::Key_Backspace);
        if (!code.isEmpty())
            for (const QChar c : code)
            QTest::keyClick(probe->window(), c.toLatin1());
    }
    // One button serves both steps: with a changed phone the first press asks for a code and the
    // next one checks it. With an unchanged phone a single press saves.
    void press()
    {
        QQuickItem* button = probe->require(QStringLiteral("profileEditSave"));
        probe->reveal(button);
        probe->click(button);
    }
    QString path() { return t.scope->router().path(); }

    TestScope t;
    std::unique_ptr<QuickProbe> probe;
    std::shared_ptr<MemoryVaultRepository> vault;
    // Created with the member, so it exists when the constructor body puts it into the seam.
    // Sharing it lets the test read `sent` and set `failing` on the very object the page uses.
    std::shared_ptr<StandInSender> sender = std::make_shared<StandInSender>();
    VaultRepositorySeam vaultSeam;
    SignupProfileStoreSeam signupSeam;
    ProfileCodeSeam codeSeam;
};

// Leaves the other fields at their defaults. Tests compare whole profiles with this, so an
// unexpected locale, zone or picture in the stored state fails them too.
AccountProfile named(const char* first, const char* last, const char* phone = "")
{
    AccountProfile profile;
    profile.firstName = QString::fromUtf8(first);
    profile.lastName = QString::fromUtf8(last);
    profile.phone = QString::fromUtf8(phone);
    return profile;
}

} // namespace

// The account's names win over the merged name once the account has one. Otherwise the merged name
// is split: " Ana  María   Ruiz " gives "Ana" and "María Ruiz", the first word and the rest joined
// by single blanks. A missing zone becomes UTC.
TEST(ProfileEdit, TheSeedOfTheForm)
{
    struct Case {
        const char* what;
        ProfileInfo merged;
        AccountProfile account;
        ProfileEditSeed seed;
    };
    // A first name without a last name. The expected last name stays empty, which shows that
    // "Salem" is not borrowed from the merged "Noor Salem" to fill the gap.
    AccountProfile filled = named("  Ana ", "", "+34 600");
    filled.avatarUrl = QStringLiteral("https://a.test/me.png");
    filled.timezone = QStringLiteral("Mars/Olympus");
    const Case cases[] = {
        {"an empty account splits the merged name at runs of blanks",
         {QStringLiteral(" Ana  María   Ruiz "), std::nullopt, QStringLiteral("a@b.test"), {}, QStringLiteral("fr"), {}},
         {},
         {QStringLiteral("Ana"), QStringLiteral("María Ruiz"), QStringLiteral("a@b.test"), {}, {}, QStringLiteral("fr"),
          QStringLiteral("UTC")}},
        {"a filled account gives its names as stored, blanks included",
         {QStringLiteral("Noor Salem"), std::nullopt, {}, QStringLiteral("+34 600"), QStringLiteral("en"),
          QStringLiteral("Mars/Olympus")},
         filled,
         {QStringLiteral("  Ana "), {}, {}, QStringLiteral("+34 600"), QStringLiteral("https://a.test/me.png"),
          QStringLiteral("en"), QStringLiteral("Mars/Olympus")}},
        {"no name at all",
         {{}, std::nullopt, {}, {}, QStringLiteral("ar"), QStringLiteral("Asia/Dubai")},
         {},
         {{}, {}, {}, {}, {}, QStringLiteral("ar"), QStringLiteral("Asia/Dubai")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seedProfileEdit(c.merged, c.account), c.seed) << c.what;
}

// A code is 100000 plus the draw modulo 900000: 899999 gives 999999 and 900000 wraps to 100000. Of
// the 4294967296 possible draws, 4772 whole runs fit; the 167296 left over would make the low
// codes likelier, so such draws are thrown away. In the last row two are dropped and 7 gives
// 100007.
TEST(ProfileEdit, CodesAreDrawnEvenlyFromTheSixDigitRange)
{
    struct Case {
        QList<quint32> draws;
        const char* code;
    };
    // 4294800000 is the first draw past the last whole run of 900000 values.
    const Case cases[] = {
        {{0}, "100000"},
        {{899999}, "999999"},
        {{900000}, "100000"},
        {{4294799999u}, "999999"},
        {{4294800000u, 4294967295u, 7}, "100007"},
    };
    for (const Case& c : cases) {
        qsizetype next = 0;
        const ProfileRandomBytes scripted = [&](int count) {
            EXPECT_EQ(count, 4);
            // Past the end of the list value() gives 0 instead of failing, but `next` still counts
            // the call. The check after the draw thus catches both a draw too many and one left
            // unused.
            const quint32 value = c.draws.value(next++);
            QByteArray bytes;
            // Highest byte first, the order in which the code under test puts the number together:
            // 900000 is 0x000DBBA0 and goes out as 00 0D BB A0.
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(char((value >> shift) & 0xff));
            return bytes;
        };
        EXPECT_EQ(drawProfileCode(scripted), QString::fromLatin1(c.code)) << c.draws.first();
        EXPECT_EQ(next, c.draws.size());
    }
    // Compared byte for byte, so the order of the keys and the absence of blanks between them are
    // part of what is expected.
    EXPECT_EQ(phoneCodeBody(QStringLiteral("+34 6"), QStringLiteral("123456")),
              QByteArrayLiteral(R"({"phone":"+34 6","code":"123456"})"));
}

// The edit is never saved: the account still holds "Ana" throughout. Finding "Anabel" after the
// second unlock therefore proves that the page kept its draft and was not seeded afresh.
TEST(ProfileEdit, LockedItDrawsNothingAndKeepsItsState)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz"));
    w.open();
    w.retype("field-firstName", QStringLiteral("Anabel"));
    w.t.scope->feature<SessionScope>().session().signOut();
    EXPECT_TRUE(w.probe->waitHidden(QStringLiteral("profileEditScroll")));
    w.t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                       std::make_shared<OwnerKeyMaterial>());
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditScroll")));
    EXPECT_EQ(w.field("field-firstName"), QStringLiteral("Anabel"));
}

TEST(ProfileEdit, ThePhoneFromTheIdentityAndTheDropDowns)
{
    EditWindow w;
    AccountProfile account = named("Ana", "Ruiz");
    account.locale = QStringLiteral("ar");
    account.timezone = QStringLiteral("Mars/Olympus");
    w.save(account);
    w.writeIdentity({{QStringLiteral("mobile"), QStringLiteral("+34 600 000 000")}});
    w.open();
    EXPECT_EQ(w.field("field-phone"), QStringLiteral("+34 600 000 000"));

    ProfileEditPage& page = w.page();
    // Four because the stored "ar" is not among the three regular choices and is added at the end;
    // a stored language thus stays visible. Once English is chosen the extra entry is gone and
    // three remain.
    ASSERT_EQ(page.languageOptions().size(), 4);
    EXPECT_EQ(page.languageOptions().last().label, QStringLiteral("العربية"));
    EXPECT_EQ(w.text("profileEditLanguageText"), QStringLiteral("العربية"));
    EXPECT_EQ(page.timezoneOptions().size(), 20);
    // A zone outside the twenty: no selection.
    EXPECT_EQ(page.timezoneIndex(), -1);
    EXPECT_EQ(w.text("profileEditTimeZoneText"), QString());

    w.probe->choose(w.probe->require(QStringLiteral("profileEditLanguageCombo")), 0, QuickProbe::By::Keyboard);
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditLanguageText"), QStringLiteral("English")));
    EXPECT_EQ(page.languageOptions().size(), 3);

    // Saving keeps the zone nobody chose; the phone stays the identity's,
    // unchanged, so no code is asked for.
    w.press();
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditSavedLine")));
    EXPECT_TRUE(w.sender->sent.isEmpty());
    EXPECT_EQ(w.account().state().timezone, QStringLiteral("Mars/Olympus"));
    EXPECT_EQ(w.account().state().locale, QStringLiteral("en"));
    // The account began without a phone, so the number got here by saving the form. It counts as
    // unchanged because it is compared with the number the form was seeded with, not with the
    // account's empty one.
    EXPECT_EQ(w.account().state().phone, QStringLiteral("+34 600 000 000"));
}

TEST(ProfileEdit, TheEmailFollowsTheMergedProfileAndTheEditsStay)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz"));
    w.open();
    EXPECT_EQ(w.field("field-email"), QString());
    EXPECT_FALSE(w.probe->require(QStringLiteral("field-email"))->isEnabled());
    EXPECT_DOUBLE_EQ(w.probe->require(QStringLiteral("field-email"))->opacity(), 0.7);
    // Edited before the identity changes: if the new address made the page seed itself again, this
    // would fall back to "Ruiz".
    w.retype("field-lastName", QStringLiteral("Ortega"));

    w.writeIdentity({{QStringLiteral("primaryEmail"), QStringLiteral("ana@new.test")}});
    // The change travels from the vault through the merged profile to the field, so it is waited
    // for and not read at once.
    EXPECT_TRUE(w.probe->waitFor([&] { return w.field("field-email") == QStringLiteral("ana@new.test"); }));
    EXPECT_EQ(w.field("field-lastName"), QStringLiteral("Ortega"));
    EXPECT_EQ(w.field("field-firstName"), QStringLiteral("Ana"));
}

TEST(ProfileEdit, ABlankFirstNameIsRefusedAndNothingIsSentOrSaved)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz", "+34 600"));
    w.open();
    w.retype("field-firstName", QStringLiteral("   "));
    // The phone is changed as well, so the press would ask for a code if the name were not checked
    // first.
    w.retype("field-phone", QStringLiteral("+34 700"));
    w.press();
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"), QStringLiteral("First name is required.")));
    EXPECT_TRUE(w.sender->sent.isEmpty());
    EXPECT_EQ(w.account().state(), named("Ana", "Ruiz", "+34 600"));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("profileEditCodePanel")));
}

// The typed number is trimmed before it is compared, so "  +34 600  " equals the stored "+34 600"
// and needs no code. A new number gets the code itself. For a removed number there is no new one
// to send to, so the code goes to the old number and the panel does not name it.
TEST(ProfileEdit, ThePhoneTable)
{
    struct Case {
        const char* what;
        const char* typed;
        const char* sentTo; // nullptr: no code
        const char* panelText;
        const char* stored;
    };
    const Case cases[] = {
        {"the same number with blanks around", "  +34 600  ", nullptr, nullptr, "+34 600"},
        {"a new number", " +34 700 111 ", "+34 700 111",
         "We sent a 6-digit code to +34 700 111. Enter it below to confirm the change.", "+34 700 111"},
        {"the number removed", "", "+34 600", "We sent a 6-digit code to your phone. Enter it below to confirm the change.",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each row, so the sender's list starts empty and the counts below belong
        // to this row alone.
        EditWindow w;
        w.save(named("Ana", "Ruiz", "+34 600"));
        w.open();
        w.retype("field-phone", QString::fromUtf8(c.typed));
        const bool changes = c.sentTo != nullptr;
        // Read before the press: the label already follows the typed text and tells whether saving
        // will need a code.
        EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "label").toString(),
                  changes ? QStringLiteral("Verify and save") : QStringLiteral("Save profile"));
        w.press();
        if (changes) {
            ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
            ASSERT_EQ(w.sender->sent.size(), 1);
            EXPECT_EQ(w.sender->sent[0].first, QString::fromUtf8(c.sentTo));
            const QString code = w.sender->sent[0].second;
            EXPECT_EQ(code.size(), 6);
            EXPECT_GE(code.toInt(), 100000);
            EXPECT_LE(code.toInt(), 999999);
            EXPECT_EQ(w.text("profileEditCodeText"), QString::fromUtf8(c.panelText));
            EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "label").toString(), QStringLiteral("Verify code"));
            EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "iconName").toString(), QStringLiteral("shield"));
            EXPECT_NE(w.account().state().phone, QString::fromUtf8(c.stored)) << "nothing saved yet";
            w.typeCode(code);
            w.press();
        }
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditSavedLine")));
        EXPECT_EQ(w.account().state().phone, QString::fromUtf8(c.stored));
        EXPECT_EQ(w.sender->sent.size(), changes ? 1 : 0);
    }
}

TEST(ProfileEdit, ASecondPressWithoutACodeAndAWrongCodeDoNotMatch)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz", "+34 600"));
    w.open();
    w.retype("field-phone", QStringLiteral("+34 700"));
    w.press();
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
    const QString mismatch = QStringLiteral("That code doesn't match. Please check and try again.");
    // With the panel open a press checks the code, even an empty one. It does not send a new code,
    // as the count of one further down confirms.
    w.press();
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"), mismatch));

    const QString code = w.sender->sent.at(0).second;
    // One more than the right code, except that 999999 turns into 100000. The result always has
    // six digits and always differs, so it is refused for its value and not for its length.
    const QString wrong = QString::number(code.toInt() == 999999 ? 100000 : code.toInt() + 1);
    // The phone set back still needs the code asked for.
    w.retype("field-phone", QStringLiteral("+34 600"));
    w.typeCode(wrong);
    w.press();
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"), mismatch));
    EXPECT_TRUE(w.probe->shows(QStringLiteral("profileEditCodePanel")));
    EXPECT_EQ(w.probe->require(QStringLiteral("field-code"))->property("text").toString(), wrong);
    EXPECT_EQ(w.sender->sent.size(), 1);
    EXPECT_EQ(w.account().state().phone, QStringLiteral("+34 600"));
    EXPECT_EQ(w.page().code(), wrong);
}

TEST(ProfileEdit, TheRightCodeSavesAndThePageReturnsAfter450Ms)
{
    // Declared outside the block so that it also catches messages logged while the window is torn
    // down; `code` lives out here to be compared with the lines afterwards.
    CapturedLog log;
    QString code;
    {
        EditWindow w;
        w.save(named("Ana", "Ruiz", "+34 600"));
        w.open();
        w.retype("field-firstName", QStringLiteral(" Anabel "));
        w.retype("field-phone", QStringLiteral("+34 700"));
        w.press();
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
        code = w.sender->sent.at(0).second;
        w.typeCode(QStringLiteral("12a3"));
        EXPECT_EQ(w.page().code(), QStringLiteral("123")) << "digits only";
        // Seven digits typed: the last one has to be dropped, and the code left over is still the
        // right one for the press below.
        w.typeCode(code + QStringLiteral("9"));
        EXPECT_EQ(w.page().code(), code) << "six at most";
        w.press();
        ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditSavedLine")));
        EXPECT_EQ(w.text("profileEditSavedLine"), QStringLiteral("Saved. Redirecting…"));
        EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "label").toString(), QStringLiteral("Saving…"));
        EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "iconName").toString(), QStringLiteral("check"));
        EXPECT_FALSE(w.probe->shows(QStringLiteral("profileEditCodePanel")));
        AccountProfile stored = named("Anabel", "Ruiz", "+34 700");
        // The account had neither locale nor zone. The form was seeded with "en" and "UTC", and
        // saving writes what the form holds, so both appear now.
        stored.locale = QStringLiteral("en");
        stored.timezone = QStringLiteral("UTC");
        EXPECT_EQ(w.account().state(), stored);

        // Checks the limit from both sides: at 449 ms the page still stands, one more millisecond
        // makes 450 and it returns. idle() in between gives an early return the chance to show
        // itself.
        w.t.clock->advanceMs(449);
        ASSERT_TRUE(w.probe->idle());
        EXPECT_EQ(w.path(), QStringLiteral("/en/profile/edit"));
        w.t.clock->advanceMs(1);
        EXPECT_TRUE(w.probe->waitFor([&] { return w.path() == QStringLiteral("/en/profile"); }));
        EXPECT_TRUE(w.probe->waitShown(QStringLiteral("profileScreen")));
    }
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(code)) << line.toStdString();
}

TEST(ProfileEdit, ThePageClosedDuringTheWaitDoesNotNavigate)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz"));
    w.open();
    // Names only and no changed phone, so this one press saves and starts the wait.
    w.press();
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditSavedLine")));
    w.t.scope->router().go(QStringLiteral("/en/settings"));
    ASSERT_TRUE(w.probe->waitHidden(QStringLiteral("profileEditScreen")));
    ASSERT_TRUE(w.probe->idle());
    // Taken from the router after it has settled, so the test compares with where the application
    // really went. The clock then runs 1000 ms, well past the 450 of the return.
    const QString away = w.path();
    w.t.clock->advanceMs(1000);
    ASSERT_TRUE(w.probe->idle());
    EXPECT_EQ(w.path(), away);
}

TEST(ProfileEdit, CancelThenSaveSendsASecondCodeAndTheFirstNoLongerMatches)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz", "+34 600"));
    w.open();
    w.retype("field-phone", QStringLiteral("+34 700"));
    w.press();
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
    const QString first = w.sender->sent.at(0).second;
    w.typeCode(first);
    // Cancelling drops the code asked for and the digits typed, but leaves the new number in the
    // form, so the next press starts over with a fresh code.
    w.probe->click(QStringLiteral("profileEditCancel"));
    ASSERT_TRUE(w.probe->waitHidden(QStringLiteral("profileEditCodePanel")));
    EXPECT_EQ(w.field("field-phone"), QStringLiteral("+34 700"));
    EXPECT_EQ(w.page().code(), QString());

    w.press();
    ASSERT_TRUE(w.probe->waitFor([&] { return w.sender->sent.size() == 2; }));
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
    const QString second = w.sender->sent.at(1).second;
    // Two draws can, rarely, give the same code. The first would then rightly match, so the check
    // for a mismatch is left out in that case.
    if (first != second) {
        w.typeCode(first);
        w.press();
        EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"),
                                      QStringLiteral("That code doesn't match. Please check and try again.")));
    }
    w.typeCode(second);
    w.press();
    EXPECT_TRUE(w.probe->waitShown(QStringLiteral("profileEditSavedLine")));
    EXPECT_EQ(w.account().state().phone, QStringLiteral("+34 700"));
}

TEST(ProfileEdit, AFailedSendShowsItsTextAndNoPanel)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz", "+34 600"));
    w.open();
    w.sender->failing = true;
    w.retype("field-phone", QStringLiteral("+34 700"));
    w.press();
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"), QStringLiteral("Could not send the code.")));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("profileEditCodePanel")));
    // Were this true, the next press would check a code that never went out instead of sending
    // one.
    EXPECT_FALSE(w.page().codeRequested());
    EXPECT_EQ(w.account().state().phone, QStringLiteral("+34 600"));
    // The next press tries again.
    w.sender->failing = false;
    w.press();
    EXPECT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
    // One and not two, as the sender records nothing for the attempt that threw.
    EXPECT_EQ(w.sender->sent.size(), 1);
}

TEST(ProfileEdit, AFailedWriteKeepsTheFormAndTheNewProfileInMemory)
{
    EditWindow w;
    w.save(named("Ana", "Ruiz"));
    w.open();
    w.retype("field-lastName", QStringLiteral("Ortega"));
    // Made read-only only now, since the save() above has to write to this folder. The vault lives
    // in memory and is not touched by it.
    tav::test::ReadOnlyFolder folder(w.t.dir.path());
    // Permissions do not bind every user, for instance root; the write would then succeed and the
    // test would prove nothing.
    if (!folder.readOnly())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    w.press();
    EXPECT_TRUE(w.probe->waitText(QStringLiteral("profileEditError"), QStringLiteral("Could not save profile.")));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("profileEditSavedLine")));
    EXPECT_EQ(w.field("field-lastName"), QStringLiteral("Ortega"));
    // The controller takes over the new profile even though writing it failed, so memory is ahead
    // of the disk here.
    EXPECT_EQ(w.account().state().lastName, QStringLiteral("Ortega"));
    EXPECT_EQ(w.probe->property(QStringLiteral("profileEditSave"), "label").toString(), QStringLiteral("Save profile"));
    // Longer than the 450 ms of a successful save, to show that a failed one sets off no return.
    w.t.clock->advanceMs(1000);
    ASSERT_TRUE(w.probe->idle());
    EXPECT_EQ(w.path(), QStringLiteral("/en/profile/edit"));
}

TEST(ProfileEdit, NamesShowAsWrittenAndArabicMirrors)
{
    EditWindow w(QStringLiteral("ar"), {700, 900});
    w.save(named("<b>Ana</b>", "Ruiz", "+34 600"));
    w.open(QStringLiteral("/ar/profile/edit"));
    EXPECT_EQ(w.field("field-firstName"), QStringLiteral("<b>Ana</b>"));
    // The phone is not checked for its form, so markup passes through to the panel's text. Plain
    // text format makes it appear letter by letter instead of being rendered as italics.
    w.retype("field-phone", QStringLiteral("<i>7</i>"));
    w.press();
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("profileEditCodePanel")));
    QQuickItem* text = w.probe->require(QStringLiteral("profileEditCodeText"));
    EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("<i>7</i>")));
    // Arabic reads from the right: the back link stands at the right edge.
    QQuickItem* scroll = w.probe->require(QStringLiteral("profileEditScroll"));
    QQuickItem* back = w.probe->require(QStringLiteral("profileEditBack"));
    // The right edge of the link, expressed in the coordinates of the scroll. Unmirrored, a short
    // link at the left would end before the middle; mirrored, its edge lies beyond it.
    const QPointF at = back->mapToItem(scroll, QPointF(back->width(), 0));
    EXPECT_GT(at.x(), scroll->width() / 2);
    EXPECT_EQ(w.text("profileEditSubtitle"), QStringLiteral("معلومات الاتصال"));
}
