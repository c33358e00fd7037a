// The recipients repository of a signed-in owner against the local services
// and the real core: adding, listing, accepting, refusing a duplicate, a
// damaged record, a profile copied onto another designation, an endless
// listing, invitations sent again, a new sign-in and another owner.
#include "features/auth/auth_scope.h"
#include "features/auth/sign_in_controller.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "platform/secure_http/secure_http_client.h"
#include "session/session_scope.h"
#include "support/services_scope.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace tav;
using tav::test::await;

namespace {

RecipientProfile profileOf(const QString& name, const QString& email)
{
    RecipientProfile p;
    p.name = name;
    p.email = email;
    p.relationship = QStringLiteral("Friend");
    return p;
}

// A record that did not open has no usable name. The marker keeps its place in the list, so tests
// can check order and failure in one comparison.
QStringList namesOf(const QList<Recipient>& recipients)
{
    QStringList names;
    for (const Recipient& r : recipients)
        names.append(r.decrypted ? r.name : QStringLiteral("<sealed>"));
    return names;
}

class RecipientsE2eTest : public test::ServicesScopeTest {
protected:
    // The order matters: the base prepares the services, start() brings up the app, and only then
    // can an owner sign in. The owner is kept because later tests need the user id and the
    // passphrase.
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start();
        owner = signInNewOwner(QStringLiteral("Iris"), freshAddress(QStringLiteral("recipients-owner")));
    }

    // Asked from the scope on each call, not kept in the fixture, because the repository belongs
    // to the session: after a sign-out this gives null.
    std::shared_ptr<RecipientsRepository> repository() { return app().feature<RecipientsScope>().recipientsRepository(); }

    // Ann, Bea and Cal (without an address), in that order.
    QList<std::int64_t> addThree()
    {
        const auto repo = repository();
        // Kept for the test that adds the same address again in capitals.
        annAddress = freshAddress(QStringLiteral("ann"));
        QList<std::int64_t> ids;
        // Each addition is awaited before the next one starts, so the ids and the listing follow
        // this order.
        ids.append(await(repo->add(profileOf(QStringLiteral("Ann"), annAddress))).id);
        ids.append(await(repo->add(profileOf(QStringLiteral("Bea"), freshAddress(QStringLiteral("bea"))))).id);
        ids.append(await(repo->add(profileOf(QStringLiteral("Cal"), QString()))).id);
        return ids;
    }

    // Accepts an invitation as its recipient would; the answer's status.
    int accept(const QString& token)
    {
        // Speaks plain HTTPS to the service, apart from the app, since a recipient has no session
        // of the owner. The request carries no Authorization header.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), token},
                                                          {QStringLiteral("inheritor_id"), QStringLiteral("inheritor-1")}})
                                    .toJson(QJsonDocument::Compact);
        HttpRequest request{"POST", QUrl(env.inheritorBaseUrl + QStringLiteral("/users/accept-invitation")),
                            {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, body};
        // The temporary client lives until the end of this full expression, so it is still there
        // while the answer is awaited.
        return await(SecureHttpClient(env.securityContext(), Pinset()).send(request)).status;
    }

    RegisteredOwner owner;
    QString annAddress;
};

} // namespace

TEST_F(RecipientsE2eTest, ThreeRecipientsAreListedOneAcceptsAndTheSameAddressInCapitalsIsRefused)
{
    const QList<std::int64_t> ids = addThree();
    const auto repo = repository();
    QList<Recipient> listed = await(repo->list());
    EXPECT_EQ(namesOf(listed), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cal")}));
    EXPECT_EQ(listed[0].email, annAddress);
    for (const Recipient& r : listed)
        EXPECT_EQ(r.status, RecipientStatus::pending);

    // Cal has no address, so Ann or Bea has to be the one who accepts. The test stops if this
    // fails, as the next statuses would mean nothing.
    ASSERT_EQ(accept(control->invitationOf(ids[0])), 200);
    // The status comes with a listing, so the acceptance is seen only after listing again.
    listed = await(repo->list());
    EXPECT_EQ(listed[0].status, RecipientStatus::accepted);
    EXPECT_EQ(listed[1].status, RecipientStatus::pending);

    // Blanks in front and capitals are both removed before the address is hashed, so this counts
    // as Ann's address. Another kind of exception would leave the test as a failure.
    try {
        await(repo->add(profileOf(QStringLiteral("Ann again"), QStringLiteral("  ") + annAddress.toUpper())));
        ADD_FAILURE() << "a duplicate was added";
    } catch (const DuplicateRecipientException&) {
    }
    EXPECT_EQ(await(repo->list()).size(), 3);
}

TEST_F(RecipientsE2eTest, AReplacedProfileGivesThePlaceholderAndTheOthersStillOpen)
{
    const QList<std::int64_t> ids = addThree();
    // The stored profile is replaced by bytes that the owner's keys cannot open. One such record
    // must not make the whole listing fail.
    control->replacePiiData(ids[1], QStringLiteral("0x01000000020102ff"));
    const QList<Recipient> listed = await(repository()->list());
    EXPECT_EQ(namesOf(listed), (QStringList{QStringLiteral("Ann"), QStringLiteral("<sealed>"), QStringLiteral("Cal")}));
    // The placeholder keeps the id of its designation, so the owner can still act on it.
    EXPECT_EQ(listed[1].id, ids[1]);
}

TEST_F(RecipientsE2eTest, AProfileCopiedOntoAnotherDesignationShowsNobodyTwice)
{
    const QList<std::int64_t> ids = addThree();
    // Ann's profile is genuine and sealed to this very owner, but bound to her own sealed address.
    // Beside Bea's address it does not open, so Ann appears once.
    control->copyPiiData(ids[0], ids[1]);
    const QList<Recipient> listed = await(repository()->list());
    EXPECT_EQ(namesOf(listed), (QStringList{QStringLiteral("Ann"), QStringLiteral("<sealed>"), QStringLiteral("Cal")}));
    EXPECT_EQ(listed[1].id, ids[1]);
}

TEST_F(RecipientsE2eTest, AnEndlessListingFailsAtOnceAndTheListIsBackAfterTheReset)
{
    addThree();
    // Every listing answered with one record and a count of a billion.
    const QString list = QStringLiteral("/inheritor/api/v1/users/inheritors/");
    const QString body = QStringLiteral(R"({"data":[{"id":1,"pii_data":"0x01","email":"0x01","email_hash":"h",)"
                                        R"("vault_owner_id":"0x%1","owner_info":null,"inheritor_id":null}],"total":1000000000})")
                             .arg(owner.userId.toLower());
    // The counter is keyed by path, and the repository asks with the id in lower case.
    const QString ownersList = list + QStringLiteral("0x") + owner.userId.toLower();
    // Ann and Bea were each checked for duplicates by a listing, so requests have been counted
    // already. Only the difference is compared below.
    const qint64 asked = control->count(QStringLiteral("GET"), ownersList);
    // The prefix covers the rest of the path and each page's query, and the answer stays forced
    // until the reset. A repository that trusted the total would go on asking.
    control->force(test::ServicesControl::Forced("GET", list, 200, body).byPrefix().untilReset());
    QString failure;
    // The text is kept outside the try block: if nothing is thrown it stays empty and the
    // comparison below fails.
    try {
        await(repository()->list());
    } catch (const RecipientsTransportException& e) {
        failure = e.text();
    }
    EXPECT_EQ(failure, QStringLiteral("RecipientsTransportException: listForOwner: the answer counts 1000000000 "
                                      "designations, beyond 100 pages of 200"));
    // 100 pages of 200 hold 20000 designations. The count is beyond that, so the first answer ends
    // the listing and no second page is asked for.
    EXPECT_EQ(control->count(QStringLiteral("GET"), ownersList), asked + 1);

    // Only the forced answer goes; the three stored recipients are untouched.
    control->reset();
    EXPECT_EQ(namesOf(await(repository()->list())),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cal")}));
}

TEST_F(RecipientsE2eTest, ANewInvitationReplacesTheOldToken)
{
    const QList<std::int64_t> ids = addThree();
    const auto repo = repository();
    // Read before the resend, because afterwards invitationOf() gives the new token.
    const QString first = control->invitationOf(ids[1]);
    // This listing is needed: resendInvite() sends the profile remembered from the last list and
    // fails for an id it has not seen there.
    await(repo->list());
    await(repo->resendInvite(ids[1]));
    const QString second = control->invitationOf(ids[1]);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    // The replaced token is refused before the new one is used, so the 404 cannot come from an
    // invitation already accepted.
    EXPECT_EQ(accept(first), 404);
    EXPECT_EQ(accept(second), 200);
}

TEST_F(RecipientsE2eTest, RecipientsStillOpenAfterANewSignInAndAnotherOwnerListsNone)
{
    addThree();
    app().feature<SessionScope>().session().signOut();
    EXPECT_EQ(repository(), nullptr);
    // The passphrase alone must bring back the keys that open profiles sealed in the earlier
    // session.
    ASSERT_TRUE(await(app().feature<AuthScope>().signInController().signIn(owner.passphrase)));
    // The repository is asked for anew, since the one of the ended session is gone.
    EXPECT_EQ(namesOf(await(repository()->list())),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Cal")}));

    // A second app scope against the same services, so both owners are signed in at the same time
    // and share the storage but no session.
    const std::unique_ptr<test::TestScope> other = newScope();
    test::signInNewOwner(*other->scope, *control, QStringLiteral("Otto"), freshAddress(QStringLiteral("other-owner")));
    EXPECT_TRUE(await(other->scope->feature<RecipientsScope>().recipientsRepository()->list()).isEmpty());
}
