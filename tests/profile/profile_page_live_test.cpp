// The profile page of a newly registered owner against the local services and
// the real core: the sign-up name and address first, then the identity's
// legal name and mobile once written, and nothing once signed out.
#include "app/router/router.h"
#include "session/session_scope.h"
#include "support/signed_in_page.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;

namespace {

class ProfilePageLive : public test::SignedInPageTest {};

} // namespace

TEST_F(ProfilePageLive, TheSignupProfileThenTheIdentityThenNothing)
{
    window();
    app().router().go(QStringLiteral("/en/profile"));
    ASSERT_TRUE(probe->waitText(QStringLiteral("profileName"), QStringLiteral("Iris"), 10000));
    EXPECT_EQ(probe->text(QStringLiteral("profileInitials")), QStringLiteral("I"));
    EXPECT_EQ(probe->text(QStringLiteral("profileEmail")),
              QStringLiteral("profilepagelive.thesignupprofilethentheidentitythennothing@example.test"));
    EXPECT_EQ(probe->text(QStringLiteral("profileValue_phone")), QStringLiteral("-"));

    await(repository().create(NewVaultEntry{kMyIdentitySlug, SectionIds::myIdentity, QStringLiteral("Me"),
                                            EntryData{{QStringLiteral("legalFullName"), QStringLiteral("Ana M. Ruiz Ortega")},
                                                      {QStringLiteral("mobile"), QStringLiteral("+34 600 000 000")}},
                                            {}}));
    ASSERT_TRUE(probe->waitText(QStringLiteral("profileName"), QStringLiteral("Ana M. Ruiz Ortega"), 10000));
    EXPECT_EQ(probe->text(QStringLiteral("profileInitials")), QStringLiteral("AO"));
    EXPECT_EQ(probe->text(QStringLiteral("profileValue_phone")), QStringLiteral("+34 600 000 000"));

    app().feature<SessionScope>().session().signOut();
    app().router().go(QStringLiteral("/en/profile"));
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("profileScroll")));
}
