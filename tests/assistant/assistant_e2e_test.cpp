// The assistant page end to end as a signed-in owner in the application's
// window, against the real core and the local services: a French profile
// pasted, read into the review sheet and saved from the keyboard, which a
// fresh repository of the next session reads back under the person's name.
#include "app/router/router.h"
#include "assistant_window.h"
#include "features/auth/auth_scope.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/services_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;

namespace {

class AssistantEndToEnd : public test::ServicesScopeTest {};

} // namespace

TEST_F(AssistantEndToEnd, AFrenchProfileIsSavedUnderThePersonsName)
{
    start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    const RegisteredOwner owner = signInNewOwner(QStringLiteral("Marie Dupont"), freshAddress(QStringLiteral("assistant")));
    test::QuickProbe probe(app());
    app().router().go(QStringLiteral("/fr/assistant"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("assistantScreen")));
    ASSERT_TRUE(probe.idle());
    test::pasteAndRead(probe, QStringLiteral("Nom complet : Marie Dupont\nDate de naissance : 1980-05-12\n"));
    ASSERT_TRUE(probe.waitShown(QStringLiteral("proposalReviewHeading")));
    ASSERT_TRUE(probe.idle());
    test::tabTo(probe, QStringLiteral("proposalReviewSave"));
    QTest::keyClick(probe.window(), Qt::Key_Return);
    ASSERT_TRUE(probe.waitHidden(QStringLiteral("proposalReviewHeading"), 15000));
    SnackMessenger& snacks = app().registry().get<SnackMessenger>();
    EXPECT_EQ(snacks.current().title, QStringLiteral("Enregistré dans votre coffre."));

    // Sign out and in again: a new session, a new repository with nothing cached.
    VaultScope& vault = app().feature<VaultScope>();
    app().feature<SessionScope>().session().signOut();
    ASSERT_TRUE(vault.locked());
    ASSERT_TRUE(syncWait(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    ASSERT_FALSE(vault.locked());
    const SectionListing listing = await(vault.repository()->entriesForSection(QStringLiteral("personal-identification")));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries[0].schemaSlug, QStringLiteral("edit-personal-profile"));
    EXPECT_EQ(listing.entries[0].title, QStringLiteral("Marie Dupont"));
    EXPECT_EQ(listing.entries[0].data.value(QStringLiteral("legalFullName")), QStringLiteral("Marie Dupont"));
}
