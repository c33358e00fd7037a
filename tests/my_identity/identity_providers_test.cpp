// The identity's providers against the real core and the local services, as
// a signed-in owner: they follow the repository once per change, take the
// first entry listed, and pass a failed listing on.
#include "support/services_scope.h"
#include "support/wait_until.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace tav;
using tav::test::await;
using tav::test::waitUntil;

namespace {

class IdentityProvidersTest : public test::ServicesScopeTest {
protected:
    // The base has to be set up before the services start, and an owner has to be signed in before
    // the vault can be used. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start();
        signInNewOwner(QStringLiteral("Iris Vale"), freshAddress(QStringLiteral("iris")));
        ASSERT_FALSE(vault().locked());
    }

    VaultScope& vault() { return app().feature<VaultScope>(); }
    MyIdentityProviders& identity() { return app().feature<MyIdentityScope>().providers(); }

    // Returns once the repository has stored the entry, which may be before the providers have
    // followed it; callers wait for that themselves. The title is taken from the full name in the
    // data.
    VaultEntry createIdentity(const EntryData& data)
    {
        return await(vault().repository()->create(NewVaultEntry{QStringLiteral("my-identity"),
                                                                QStringLiteral("my-identity"),
                                                                data.value(QStringLiteral("legalFullName")), data, {}}));
    }

    // Waits for the providers to follow a change. A second recomputation for
    // the same change shows in the count the next step checks, once that
    // step's own recomputation came.
    void followed(const std::function<bool()>& condition) { ASSERT_TRUE(waitUntil(condition)); }
};

// Fills the first measuredFilled of eight fields, so the argument has to lie between 0 and 8. The
// first six count towards the Identity group and the last two towards Contact. The full name is
// always present but not counted: four filled fields give 4 of 16, not 5.
EntryData identityData(int measuredFilled)
{
    static const QStringList keys{QStringLiteral("legalFirstName"), QStringLiteral("legalLastName"),
                                  QStringLiteral("dateOfBirth"),    QStringLiteral("placeOfBirthCountry"),
                                  QStringLiteral("primaryNationality"), QStringLiteral("mothersMaidenName"),
                                  QStringLiteral("primaryEmail"),   QStringLiteral("mobile")};
    EntryData data{{QStringLiteral("legalFullName"), QStringLiteral("Iris Vale")}};
    for (int i = 0; i < measuredFilled; ++i)
        data.insert(keys[i], QStringLiteral("v"));
    return data;
}

// Each change waits for its effect and then checks the running total of signals. A needless extra
// recomputation makes a later total too high, even when it arrives after its own step has been
// checked.
TEST_F(IdentityProvidersTest, CreatingAndUpdatingMovesCompletenessOncePerChange)
{
    MyIdentityProviders& providers = identity();
    followed([&] { return providers.entry().hasValue(); });
    EXPECT_FALSE(providers.entry().value().has_value());
    EXPECT_EQ(providers.completeness().value().ratio, 0.0);
    EXPECT_EQ(providers.progress().value().ratio, 0.0);
    EXPECT_TRUE(providers.profile().isEmpty());

    // The spy is made only after the first load has arrived, so that load is not in the count and
    // the creation below is number one.
    QSignalSpy recomputed(&providers, &MyIdentityProviders::changed);
    const VaultEntry made = createIdentity(identityData(4));
    followed([&] { return providers.entry().hasValue() && providers.entry().value().has_value(); });
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_EQ(providers.entry().value()->id, made.id);
    // The same four fields are measured against two totals: 4 of the 6 in this group, and 4 of the
    // 16 that the overall progress counts.
    EXPECT_EQ(providers.completeness().value().group(QStringLiteral("Identity")),
              (MyIdentityGroupCompleteness{4, 6, 4.0 / 6}));
    EXPECT_EQ(providers.progress().value().ratio, 4.0 / 16);
    EXPECT_TRUE(providers.profile() == made.data);

    EntryData more = identityData(8);
    await(vault().repository()->update(made.id, {}, more, QStringLiteral("Iris Vale")));
    // Eight filled fields complete the six of Identity and add two in Contact, so progress moves
    // from 4/16 to 8/16. The wait needs this new value because an entry was already there before
    // the update.
    followed([&] { return providers.progress().hasValue() && providers.progress().value().ratio == 8.0 / 16; });
    EXPECT_EQ(recomputed.count(), 2);
    EXPECT_EQ(providers.completeness().value().group(QStringLiteral("Contact")).filled, 2);
    EXPECT_EQ(providers.profile().value(QStringLiteral("mobile")), QStringLiteral("v"));

    // A write elsewhere in the vault changes nothing here but is followed once.
    await(vault().repository()->create(NewVaultEntry{QStringLiteral("edit-home-item"), QStringLiteral("home-possessions"),
                                                     QStringLiteral("Sofa"), {}, {}}));
    // The values stay the same after this write, so the signal count is the only thing that can be
    // waited for.
    followed([&] { return recomputed.count() == 3; });
    EXPECT_EQ(providers.progress().value().ratio, 8.0 / 16);

    await(vault().repository()->remove(made.id));
    followed([&] { return providers.entry().hasValue() && !providers.entry().value().has_value(); });
    EXPECT_EQ(recomputed.count(), 4);
    EXPECT_EQ(providers.progress().value().ratio, 0.0);
    EXPECT_TRUE(providers.profile().isEmpty());

    // One more write elsewhere: its recomputation comes after any second one
    // for the removal.
    await(vault().repository()->create(NewVaultEntry{QStringLiteral("edit-home-item"), QStringLiteral("home-possessions"),
                                                     QStringLiteral("Lamp"), {}, {}}));
    // Waiting for at least five lets the loop end even when one signal too many arrives; the exact
    // check after it then reports the surplus.
    followed([&] { return recomputed.count() >= 5; });
    EXPECT_EQ(recomputed.count(), 5);
}

TEST_F(IdentityProvidersTest, WithTwoIdentityEntriesTheFirstListedCounts)
{
    createIdentity(identityData(2));
    // Sets the two entries a second apart, so their order in the listing does not rest on equal
    // times. The newer one is listed first.
    scope->clock->advanceMs(1000);
    const VaultEntry newer = createIdentity(identityData(6));
    MyIdentityProviders& providers = identity();
    followed([&] { return providers.entry().hasValue(); });
    const SectionListing listing = await(vault().repository()->entriesForSection(QStringLiteral("my-identity")));
    ASSERT_EQ(listing.entries.size(), 2);
    EXPECT_EQ(providers.entry().value()->id, listing.entries.first().id);
    EXPECT_EQ(providers.entry().value()->id, newer.id);
    // The two entries are not added together: the result is 6/16 from the newer one, not 2/16 from
    // the older or 8/16 from both.
    EXPECT_EQ(providers.progress().value().ratio, 6.0 / 16);
}

TEST_F(IdentityProvidersTest, AFailedListingPassesItsErrorOn)
{
    // The dashboard's counts read their eight sections first; then the
    // identity's own listing is the next one asked for.
    ASSERT_TRUE(waitUntil([&] {
        return vault().sectionCounts().value().hasValue() && vault().recentActivity().value().hasValue();
    }));
    // Set only after the dashboard's reads are in, because they ask for listings too and could
    // take the forced answer meant for the identity.
    control->force(test::ServicesControl::Forced(QStringLiteral("GET"), QStringLiteral("/assets/api/v1/assets"), 500,
                                                 QStringLiteral("disk on fire")));
    MyIdentityProviders& providers = identity();
    ASSERT_TRUE(waitUntil([&] { return providers.entry().hasError(); }));
    EXPECT_TRUE(providers.entry().errorText().contains(QStringLiteral("disk on fire")))
        << providers.entry().errorText().toStdString();
    // Both derived values carry the entry's own error on, so a failed listing cannot be mistaken
    // for a completeness of zero. The profile has no error state to show here and is simply empty.
    EXPECT_EQ(providers.completeness().errorText(), providers.entry().errorText());
    EXPECT_EQ(providers.progress().errorText(), providers.entry().errorText());
    EXPECT_TRUE(providers.completeness().hasError());
    EXPECT_TRUE(providers.progress().hasError());
    EXPECT_TRUE(providers.profile().isEmpty());
}

} // namespace
