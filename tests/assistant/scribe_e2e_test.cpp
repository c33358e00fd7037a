// The scribe end to end as a signed-in owner, against the real core and the
// local services: a pasted passport read, its confirmed values written as one
// sealed entry, which a fresh repository of the next session reads back.
#include "features/assistant/assistant_scope.h"
#include "features/auth/auth_scope.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/services_scope.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

using namespace tav;
using tav::test::await;

namespace {

class ScribeEndToEnd : public test::ServicesScopeTest {};

} // namespace

TEST_F(ScribeEndToEnd, ConfirmedValuesReadBackThroughAFreshRepository)
{
    start();
    const RegisteredOwner owner = signInNewOwner(QStringLiteral("Anna Eriksson"), freshAddress(QStringLiteral("scribe")));
    ScribeProviders& scribe = app().feature<AssistantScope>().scribe();
    const DocumentProposal proposal = await(scribe.service().propose(ScribeDocument{
        QStringLiteral("Pasted document"),
        QStringLiteral("Passport\nIssue date: 12/03/2020\nP<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                       "L898902C37UTO7408122F1204159ZE184226B<<<<<10\n")}));
    ASSERT_EQ(proposal.schemaSlug, QStringLiteral("edit-identity-document"));

    // The owner keeps the document type, picks the second reading of the
    // date, corrects the number and adds a field the schema lacks.
    const EntryData confirmed{{QStringLiteral("documentType"), QStringLiteral("Passport")},
                              {QStringLiteral("issueDate"), QStringLiteral("2020-12-03")},
                              {QStringLiteral("documentNumber"), QStringLiteral(" L898902C3 ")},
                              {QStringLiteral("organDonor"), QStringLiteral("yes")}};
    const ScribeCommitOutcome outcome = await(scribe.committer()->commitNewReported(proposal, confirmed));
    ASSERT_TRUE(outcome.entryId.has_value());
    EXPECT_EQ(outcome.rejected, QStringList{QStringLiteral("organDonor")});

    // Sign out and in again: a new session, a new repository with nothing cached.
    VaultScope& vault = app().feature<VaultScope>();
    const std::shared_ptr<VaultRepository> first = vault.repository();
    app().feature<SessionScope>().session().signOut();
    ASSERT_TRUE(vault.locked());
    ASSERT_TRUE(syncWait(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    ASSERT_FALSE(vault.locked());
    ASSERT_NE(vault.repository(), first);
    EXPECT_EQ(scribe.committer()->repository(), vault.repository());

    const std::optional<VaultEntry> entry = await(vault.repository()->entryById(*outcome.entryId));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->schemaSlug, QStringLiteral("edit-identity-document"));
    EXPECT_EQ(entry->sectionId, QStringLiteral("personal-identification"));
    EXPECT_EQ(entry->title, QStringLiteral("Passport"));
    const EntryData expected{{QStringLiteral("documentType"), QStringLiteral("Passport")},
                             {QStringLiteral("issueDate"), QStringLiteral("2020-12-03")},
                             {QStringLiteral("documentNumber"), QStringLiteral("L898902C3")}};
    EXPECT_TRUE(entry->data == expected);
}
