// The vault history page in the application's window over a vault in memory:
// the sign-in card while locked, an entry of a schema the catalogue lacks
// shown by its title and opened from the keyboard into the editor's "not
// found", and pictures of the page with a section filter chosen in both
// themes, two widths, English and Arabic (build/shots/history/).
#include "app/router/router.h"
#include "prefs/preferences.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/memory_vault_repository.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Without `updated`, the default value is not valid and the creation time is used for both, which
// makes an entry that was never changed. The title alone is read as UTF-8, so it may hold any
// script.
VaultEntry entry(const char* id, const char* section, const char* schema, const char* title, LocalDateTime created,
                 LocalDateTime updated = {})
{
    VaultEntry e;
    e.id = QString::fromLatin1(id);
    e.sectionId = QString::fromLatin1(section);
    e.schemaSlug = QString::fromLatin1(schema);
    e.title = QString::fromUtf8(title);
    e.createdAt = created;
    e.updatedAt = updated.isValid() ? updated : created;
    return e;
}

// Starts locked: a test calls unlock() first if it wants entries, then open(). The clock, the
// vault and the seam are set up before the probe is built on the scope. The lambdas below hold
// `this`, so an object must stay where it was constructed.
struct HistoryWindow {
    HistoryWindow(QList<VaultEntry> entries, const QString& locale = QStringLiteral("en"), QSize size = {1280, 900},
                  bool dark = true)
        : t({{PrefKeys::locale, locale}, {PrefKeys::themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light")}},
            [](AppScopeOptions& o) { o.reduceMotion = true; })
    {
        // 30 March 2026, 18:00, local time.
        t.clock->setMs(QDateTime(QDate(2026, 3, 30), QTime(18, 0)).toMSecsSinceEpoch());
        // The vault shares the scope's clock, so both take 30 March 2026, 18:00 as now.
        vault = std::make_shared<MemoryVaultRepository>(std::move(entries), t.clock);
        // The session is ignored: whatever unlock() passes, the same vault with the entries given
        // to the constructor comes back.
        seam.make = [this](const VaultSessionUnlocked&) { return vault; };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return seam; });
        probe = std::make_unique<QuickProbe>(*t.scope, size);
        t.scope->router().setDeveloperPages(false);
    }
    void unlock()
    {
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                         std::make_shared<OwnerKeyMaterial>());
    }
    // ASSERT_TRUE leaves only this method when it fails, and the test that called it runs on. The
    // tests therefore wait for an element of their own right after this call.
    void open(const QString& location)
    {
        t.scope->router().go(location);
        ASSERT_TRUE(probe->waitShown(QStringLiteral("activityHistoryScreen")));
    }

    TestScope t;
    std::shared_ptr<MemoryVaultRepository> vault;
    VaultRepositorySeam seam;
    // Declared last and so destroyed first, while the scope, the vault and the seam it was built
    // over still exist.
    std::unique_ptr<QuickProbe> probe;
};

// Thirty entries spread over four sections and three days. Section and schema share the index i %
// 4, and the eight titles repeat in step with them, so each title stays in one section. For i = 5:
// the assets section, "Brokerage account", 28 March, made at 13:05 and changed at 13:35.
QList<VaultEntry> fewDozen()
{
    const char* sections[] = {"personal-identification", "assets-digital-access", "home-possessions",
                              "memories-personal-notes"};
    const char* schemas[] = {"edit-identity-document", "edit-asset-entry", "edit-home-item", "edit-memory-entry"};
    const char* titles[] = {"Passport", "Savings account at the harbour bank", "Grandmother's piano", "Letter to Sam",
                            "Driving licence", "Brokerage account", "Wedding ring", "Voice memo for the children"};
    QList<VaultEntry> entries;
    for (int i = 0; i < 30; ++i) {
        const int s = i % 4;
        const QDate day = QDate(2026, 3, 30).addDays(-(i % 3));
        // Microseconds since midnight: hours from 8 to 16, with i itself as the minute, so no two
        // entries are made at the same time of day. The latest time, a change at 16:47 for i = 17,
        // is still before the window's 18:00.
        const LocalDateTime made(day, std::int64_t(8 + i % 9) * 3'600'000'000LL + std::int64_t(i) * 60'000'000);
        // Only the entries of the assets section are changed, 30 minutes after they were made and
        // on the same day; the others keep equal times.
        const LocalDateTime changed = i % 4 == 1 ? LocalDateTime(day, made.microsOfDay() + 1'800'000'000LL) : made;
        // The temporary byte array lives until the end of this statement, and entry() has copied
        // the characters into a QString by then.
        entries.append(entry(QByteArray("e") .append(QByteArray::number(i)).constData(), sections[s], schemas[s],
                             titles[i % 8], made, changed));
    }
    return entries;
}

} // namespace

TEST(HistoryWindow, LockedItAsksToSignInAndShowsNoTimeline)
{
    // The vault is full here, so an empty page can only come from the missing unlock().
    HistoryWindow w(fewDozen());
    w.open(QStringLiteral("/en/history"));
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("historySignIn")));
    EXPECT_NE(w.probe->byText(QStringLiteral("Sign in to see your vault history.")), nullptr);
    EXPECT_TRUE(w.probe->idle());
    EXPECT_FALSE(w.probe->shows(QStringLiteral("historyChips")));
    EXPECT_FALSE(w.probe->shows(QStringLiteral("historyLoading")));
    // "Passport" is the title of entries 0, 8, 16 and 24, so finding it would mean that vault
    // contents reached the locked page.
    EXPECT_EQ(w.probe->byText(QStringLiteral("Passport")), nullptr);
}

TEST(HistoryWindow, AnEntryOfAnUnknownSchemaShowsItsTitleAndOpensTheEditorFromTheKeyboard)
{
    HistoryWindow w({entry("odd", "home-possessions", "no-such-schema", "Old ledger", LocalDateTime::of(2026, 3, 30, 9))});
    w.unlock();
    w.open(QStringLiteral("/en/history"));
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("historyRow_odd")));
    EXPECT_NE(w.probe->byText(QStringLiteral("Old ledger")), nullptr);
    EXPECT_TRUE(w.probe->idle());
    // Tab walks the shell and the chips, then reaches the row; Enter opens it.
    for (int i = 0; i < 60 && !w.probe->require(QStringLiteral("historyRow_odd"))->hasActiveFocus(); ++i)
        QTest::keyClick(w.probe->window(), Qt::Key_Tab);
    // The loop gives up after 60 presses; without this check, Enter would then go to whatever
    // element had the focus.
    ASSERT_TRUE(w.probe->waitFocus(QStringLiteral("historyRow_odd")));
    QTest::keyClick(w.probe->window(), Qt::Key_Return);
    ASSERT_TRUE(w.probe->waitShown(QStringLiteral("entryEditorNotFound")));
    // The address carries the entry's section, schema and id as they stand, even though the editor
    // finds no such schema.
    EXPECT_EQ(w.t.scope->router().location(), QStringLiteral("/en/vault/home-possessions/edit/no-such-schema?id=odd"));
}

// Two sizes, two themes and two languages give eight pictures, each from a fresh window, so that
// no filter or focus carries over.
TEST(HistoryWindow, Pictures)
{
    const QString dir = QStringLiteral(TAV_SHOTS_DIR);
    // Saving an image does not create missing folders; mkpath does, and also succeeds when the
    // folder is already there.
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)}) {
        for (const bool dark : {true, false}) {
            for (const QString& locale : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // For example "en-1280x900-dark", to which the save below adds "-filtered.png".
                const QString base = QStringLiteral("%1/%2-%3x%4-%5")
                                         .arg(dir, locale)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                HistoryWindow w(fewDozen(), locale, size, dark);
                w.unlock();
                w.open(u'/' + locale + QStringLiteral("/history"));
                ASSERT_TRUE(w.probe->waitShown(QStringLiteral("historyChip_home-possessions")));
                w.probe->click(QStringLiteral("historyChip_home-possessions"));
                // The click alone does not show that the filter took hold; a picture grabbed too
                // early could still show the unfiltered page.
                ASSERT_TRUE(w.probe->waitProperty(QStringLiteral("historyChip_home-possessions"), "selected", true));
                EXPECT_TRUE(w.probe->idle());
                // Only the saving is checked, not the pixels, and a failure here lets the
                // remaining pictures be made.
                EXPECT_TRUE(w.probe->grab().save(base + QStringLiteral("-filtered.png")));
            }
        }
    }
}
