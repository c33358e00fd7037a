// The display profile of a signed-in owner against the real core and the
// local services: its display name follows the account profile, the identity
// entry and the personal-profile entry as they change, before the sign-up name.
#include "features/account/account_scope.h"
#include "features/onboarding/onboarding_scope.h"
#include "session/session_scope.h"
#include "support/services_scope.h"
#include "support/wait_until.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::waitUntil;

namespace {

class ProfileInfoTest : public test::ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start();
        signInNewOwner(QStringLiteral("Noor Bakr Salem"), freshAddress(QStringLiteral("noor")));
    }

    OnboardingScope& onboarding() { return app().feature<OnboardingScope>(); }
    VaultEntry create(const QString& schema, const QString& section, const EntryData& data)
    {
        return await(app().feature<VaultScope>().repository()->create(NewVaultEntry{schema, section, QStringLiteral("t"), data, {}}));
    }
    // The display name once the profile has settled on the expected one.
    std::optional<QString> displayNameBecomes(const std::optional<QString>& expected)
    {
        waitUntil([&] { return !onboarding().profileInfo().isLoading() && onboarding().profileFirstName() == expected; });
        return onboarding().profileFirstName();
    }
};

} // namespace

TEST_F(ProfileInfoTest, TheDisplayNameTakesTheFirstSourceThatHasOne)
{
    // Only the sign-up name: its first word.
    EXPECT_EQ(displayNameBecomes(QStringLiteral("Noor")), QStringLiteral("Noor"));

    // A personal-profile entry's preferred name; a newer entry of another
    // schema in the same section gives nothing.
    create(QStringLiteral("edit-personal-profile"), QStringLiteral("personal-identification"),
           {{QStringLiteral("preferredName"), QStringLiteral(" Pip ")}});
    scope->clock->advanceMs(1000);
    create(QStringLiteral("passport"), QStringLiteral("personal-identification"),
           {{QStringLiteral("preferredName"), QStringLiteral("Wrong")}});
    EXPECT_EQ(displayNameBecomes(QStringLiteral("Pip")), QStringLiteral("Pip"));

    // The identity's preferred name comes before it.
    create(QStringLiteral("my-identity"), QStringLiteral("my-identity"),
           {{QStringLiteral("legalFullName"), QStringLiteral("Noor Salem")}, {QStringLiteral("preferredName"), QStringLiteral("Ira")}});
    EXPECT_EQ(displayNameBecomes(QStringLiteral("Ira")), QStringLiteral("Ira"));
    EXPECT_EQ(onboarding().profileInfo().value()->fullName, QStringLiteral("Noor Salem"));

    // The account's first name before all of them.
    AccountProfile account;
    account.firstName = QStringLiteral("Léa ");
    await(app().feature<AccountScope>().accountProfile().save(account));
    EXPECT_EQ(displayNameBecomes(QStringLiteral("Léa")), QStringLiteral("Léa"));

    // Locked: no profile at all.
    app().feature<SessionScope>().session().signOut();
    EXPECT_EQ(displayNameBecomes(std::nullopt), std::nullopt);
    EXPECT_EQ(onboarding().profileInfo().value(), std::nullopt);
}
