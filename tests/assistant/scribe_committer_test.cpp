// The scribe committer over a repository in memory: what the policy lets it
// write, titles, refusals, a locked vault; and the scope's scribe providers.
#include "features/assistant/assistant_scope.h"
#include "features/assistant/scribe_committer.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "held_repository.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;
using tav::test::HeldRepository;
using tav::test::TestScope;

namespace {

// Commits owner-confirmed values through ScribeCommitter and checks both the reported outcome and
// what reached the repository. The table-driven test builds a proposal that carries only a title
// and a schema slug, passes the values beside it, and reads any new entry back by the id in the
// outcome. A second test shows that a locked repository makes the awaited call throw. The last one
// goes through AssistantScope instead of building the committer by hand, and shows that the
// committer it hands out changes when the session is unlocked.
const QString kIdentity = QStringLiteral("edit-identity-document");

} // namespace

namespace {

// One row of the table. stored and title are compared only when written is true, so the refused
// rows leave them at their defaults.
struct CommitCase {
    const char* name;
    QString schemaSlug;
    EntryData values;
    bool written;
    // Compared as an ordered list, so keys must stand in the order the committer reports them:
    // isBeneficiary before beneficiaryPercentage, as in that row's values.
    QStringList rejected;
    EntryData stored = {};
    QString title = {};
};

class Commit : public ::testing::TestWithParam<CommitCase> {};

} // namespace

TEST_P(Commit, WritesWhatThePolicyAllows)
{
    const CommitCase& c = GetParam();
    auto clock = std::make_shared<ManualClock>(1'700'000'000'000);
    auto repository = std::make_shared<HeldRepository>(clock);
    const ScribeCommitter committer(repository);
    DocumentProposal proposal;
    proposal.title = QStringLiteral("Pasted document");
    proposal.schemaSlug = c.schemaSlug;
    const ScribeCommitOutcome outcome = await(committer.commitNewReported(proposal, c.values));
    // Checked before the early return below, because a commit that writes nothing must still
    // report the keys it refused.
    EXPECT_EQ(outcome.rejected, c.rejected);
    // Has to be an ASSERT: the code below dereferences entryId, which would be undefined behaviour
    // on an empty optional.
    ASSERT_EQ(outcome.entryId.has_value(), c.written);
    // Counts the calls as well as the id, so a refused commit that still touched the repository
    // would fail here.
    EXPECT_EQ(repository->creates(), c.written ? 1 : 0);
    if (!c.written)
        return;
    const std::optional<VaultEntry> entry = await(repository->entryById(*outcome.entryId));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->schemaSlug, c.schemaSlug);
    // The schema pointer is dereferenced unchecked. That holds because rows with an unknown slug,
    // such as edit-spaceship, have already returned.
    EXPECT_EQ(entry->sectionId, schemaBySlug(c.schemaSlug)->sectionId);
    EXPECT_EQ(entry->title, c.title);
    EXPECT_TRUE(entry->data == c.stored);
    EXPECT_TRUE(repository->made.first().attachments.isEmpty());
}

// The rows separate three fates of a value. A refused key is reported while the rest is still
// written: organDonor goes, "  Passport " is stored trimmed and becomes the title. A blank value
// is dropped without being reported, so a documentType of "   " leaves the title to the document's
// own. A checkbox value of " false " is stored as an empty string under its key, and that alone is
// enough to create an entry. Under the destroy schema or an unknown slug each key given is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Scribe, Commit,
    testing::Values(
        CommitCase{"passport_and_organ_donor",
                   QStringLiteral("edit-identity-document"),
                   {{QStringLiteral("documentType"), QStringLiteral("  Passport ")}, {QStringLiteral("organDonor"), QStringLiteral("yes")}},
                   true,
                   {QStringLiteral("organDonor")},
                   {{QStringLiteral("documentType"), QStringLiteral("Passport")}},
                   QStringLiteral("Passport")},
        CommitCase{"untitled_takes_the_document_title",
                   QStringLiteral("edit-identity-document"),
                   {{QStringLiteral("documentNumber"), QStringLiteral("L898902C3")},
                    {QStringLiteral("deliveryPreference"), QStringLiteral("Share")},
                    {QStringLiteral("documentType"), QStringLiteral("   ")}},
                   true,
                   {QStringLiteral("deliveryPreference")},
                   {{QStringLiteral("documentNumber"), QStringLiteral("L898902C3")}},
                   QStringLiteral("Pasted document")},
        CommitCase{"only_human_only_keys",
                   QStringLiteral("edit-person-entry"),
                   {{QStringLiteral("isBeneficiary"), QStringLiteral("true")}, {QStringLiteral("beneficiaryPercentage"), QStringLiteral("50")}},
                   false,
                   {QStringLiteral("isBeneficiary"), QStringLiteral("beneficiaryPercentage")}},
        CommitCase{"checkbox_false",
                   QStringLiteral("edit-identity-document"),
                   {{QStringLiteral("linkedToDigitalWallet"), QStringLiteral(" false ")}},
                   true,
                   {},
                   {{QStringLiteral("linkedToDigitalWallet"), QString()}},
                   QStringLiteral("Pasted document")},
        CommitCase{"only_blank_values",
                   QStringLiteral("edit-identity-document"),
                   {{QStringLiteral("documentType"), QStringLiteral("  ")}, {QStringLiteral("expiryDate"), QString()}},
                   false,
                   {}},
        CommitCase{"destroy_schema",
                   QStringLiteral("edit-destroy-entry"),
                   {{QStringLiteral("notes"), QStringLiteral("x")}, {QStringLiteral("preDestructionEvidence"), QStringLiteral("y")}},
                   false,
                   {QStringLiteral("notes"), QStringLiteral("preDestructionEvidence")}},
        CommitCase{"unknown_schema",
                   QStringLiteral("edit-spaceship"),
                   {{QStringLiteral("documentType"), QStringLiteral("Passport")}},
                   false,
                   {QStringLiteral("documentType")}}),
    [](const testing::TestParamInfo<CommitCase>& info) { return std::string(info.param.name); });

// The value used here is one the policy accepts, so the failure comes from the repository and not
// from a refusal, which would return an outcome without an id.
TEST(ScribeCommitter, ALockedRepositoryFailsTheCommit)
{
    const ScribeCommitter committer(std::make_shared<LockedVaultRepository>());
    DocumentProposal proposal;
    proposal.schemaSlug = kIdentity;
    EXPECT_ANY_THROW(await(committer.commitNewReported(proposal, {{QStringLiteral("documentType"), QStringLiteral("Passport")}})));
}

TEST(ScribeProviders, TheCommitterFollowsTheRepository)
{
    TestScope t;
    auto memory = std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, t.clock);
    auto seam = std::make_shared<VaultRepositorySeam>();
    // Hands out the same instance on each call, which lets the test compare repository pointers
    // after the unlock.
    seam->make = [memory](const VaultSessionUnlocked&) { return memory; };
    // Registered before the first feature is requested. The lambda's shared pointer keeps the seam
    // alive for the reference it returns.
    t.scope->registry().provide<VaultRepositorySeam>([seam]() -> VaultRepositorySeam& { return *seam; });
    ScribeProviders& scribe = t.scope->feature<AssistantScope>().scribe();

    EXPECT_EQ(scribe.refiner(), scribe.refiner());
    EXPECT_NE(dynamic_cast<const NoopRefiner*>(scribe.refiner().get()), nullptr);
    EXPECT_EQ(&scribe.service(), &scribe.service());

    // Held until the end, so the later inequality compares two live objects and cannot be fooled
    // by a reused address.
    const std::shared_ptr<const ScribeCommitter> locked = scribe.committer();
    EXPECT_NE(dynamic_cast<LockedVaultRepository*>(locked->repository().get()), nullptr);
    t.scope->feature<SessionScope>().session().unlock(QStringLiteral("owner"), QStringLiteral("token"),
                                                   std::make_shared<OwnerKeyMaterial>());
    const std::shared_ptr<const ScribeCommitter> open = scribe.committer();
    // A caller that keeps a committer across an unlock does not hold the current one; it has to
    // ask the providers again.
    EXPECT_NE(open, locked);
    EXPECT_EQ(open->repository(), memory);
    // Without a session change, asking again gives the same instance.
    EXPECT_EQ(scribe.committer(), open);
}
