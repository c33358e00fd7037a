// The identity page's figures, and a save that the locked vault
// refuses, over the page model alone with a vault in memory.
#include "features/my_identity/my_identity_page.h"
#include "session/owner_key_material.h"
#include "session/session_scope.h"
#include "support/logged_messages.h"
#include "support/memory_vault_repository.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tav;
using tav::test::waitUntil;

// Tests the page model without a window: how a ratio becomes the percentage shown, and what is
// left of the form when a save is refused. The second test puts a vault in memory behind the
// session, unlocks it, waits for the page to load and fills the form, then locks the session
// before saving. The checks after that rely on this order.
TEST(MyIdentityPage, PercentagesRoundHalvesAwayFromZeroAndNotANumberIsZero)
{
    // 0.125 gives 12.5 and so 13, where rounding halves to even would give 12; 0.004999 stays
    // below the half and gives 0. NaN needs its own answer because converting it to int is
    // undefined.
    const struct {
        double ratio;
        int percent;
    } cases[] = {{0, 0}, {15.0 / 16, 94}, {0.125, 13}, {0.005, 1}, {0.004999, 0}, {1, 100},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(percentOfRatio(c.ratio), c.percent) << c.ratio;
}

TEST(MyIdentityPage, ASaveThatTheLockedVaultRefusesKeepsTheFormAndLeavesOneLine)
{
    test::TestScope t;
    auto seam = std::make_shared<VaultRepositorySeam>();
    std::shared_ptr<Clock> clock = t.clock;
    seam->make = [clock](const VaultSessionUnlocked&) {
        return std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, clock);
    };
    t.scope->registry().provide<VaultRepositorySeam>([seam]() -> VaultRepositorySeam& { return *seam; });
    VaultSessionController& session = t.scope->feature<SessionScope>().session();
    session.unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());

    MyIdentityPageModel page;
    page.attach(t.scope->feature<MyIdentityScope>().providers(), t.scope->feature<VaultScope>(),
                &t.scope->preferences(), *t.clock, nullptr);
    // Loading ends some time after attach, so the form is asked for only once the page is ready.
    ASSERT_TRUE(waitUntil([&] { return page.status() == MyIdentityPageModel::Status::Ready; }));
    EntryFormController* form = page.form();
    ASSERT_TRUE(form);
    for (const auto& [group, keys] : myIdentityCompletenessGroups())
        for (const QString& key : keys)
            form->setField(key, key == u"primaryEmail" ? QStringLiteral("a@b.test")
                                : key == u"maritalStatus" ? QStringLiteral("Single")
                                                         : QStringLiteral("2001-01-01"));
    EXPECT_EQ(page.percent(), 100);

    // The vault locks while the page is open: the page keeps its form.
    session.lock();
    ASSERT_TRUE(t.scope->feature<VaultScope>().locked());
    // Starts listening just before the save, so the single line counted below belongs to the
    // refusal.
    test::LoggedMessages logged;
    QSignalSpy saved(&page, &MyIdentityPageModel::saved);
    const EntryData before = form->values();
    page.save();
    ASSERT_TRUE(waitUntil([&] { return !page.saving(); }));
    // Saved would be emitted as the save ends; let what it queued run.
    test::drainEvents();
    EXPECT_EQ(saved.count(), 0);
    // The same pointer, not merely equal values: the page must not swap in a new form.
    EXPECT_EQ(page.form(), form);
    EXPECT_TRUE(form->values() == before);
    EXPECT_TRUE(form->isDirty());
    // A locked vault is not a validation failure, so the fields are not marked.
    EXPECT_FALSE(page.showErrors());
    const QStringList lines = logged.startingWith(QStringLiteral("[my-identity]"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("VaultLockedException"))) << lines.first().toStdString();
    // At least 14 of the 16 keys hold this text, so a log line that quoted the form would show it.
    EXPECT_FALSE(lines.first().contains(QStringLiteral("2001-01-01")));
}
