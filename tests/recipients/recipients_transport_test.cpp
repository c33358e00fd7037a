// The inheritor service's transport against the local services: what it
// sends, how it reads the answers, and every way a call fails.
#include "emulator/services_fixture.h"
#include "features/recipients/http_recipients_transport.h"
#include "features/recipients/recipients_scope.h"
#include "platform/secure_http/secure_http_client.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRandomGenerator>

#include <functional>
#include <variant>

using namespace tav;
using tav::test::await;

namespace {

// The path alone, without scheme or host: forced answers are matched against it, while the
// transport is built from env.inheritorBaseUrl.
const QString kUsers = QStringLiteral("/inheritor/api/v1/users");

// The token is a by-value parameter, so the coroutine frame owns a copy and a later change to the
// caller's variable cannot reach a task already made.
QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token) { co_return token; }

// A user id as sessions hold it: the lower-case hexadecimal of 32 bytes.
QString newUserId()
{
    QByteArray bytes(32, '\0');
    // fillRange counts 32-bit words, not bytes: 8 words fill the 32 bytes, which toHex turns into
    // 64 characters without a "0x" prefix.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    return QString::fromLatin1(bytes.toHex());
}

using Operation = std::function<QCoro::Task<void>(RecipientsTransport&)>;

// Binds the argument now and takes the transport later, so the same operation can sit in a table
// of cases and be run on whichever transport a test passes to failureOf().
Operation listing(QString owner)
{
    return [owner](RecipientsTransport& t) -> QCoro::Task<void> { co_await t.listForOwner(owner, 1, 200); };
}
Operation adding(QString owner)
{
    return [owner](RecipientsTransport& t) -> QCoro::Task<void> {
        // The sizes are given explicitly because these are raw bytes, not text. The values do not
        // matter to the tests that use this operation: they look at how the call fails.
        co_await t.addInheritor(QByteArray("\x01\x02", 2), QStringLiteral("hash"), QByteArray("\xab", 1), owner);
    };
}
Operation inviting(std::int64_t id)
{
    return [id](RecipientsTransport& t) -> QCoro::Task<void> { co_await t.invite(QByteArray("\xab", 1), id); };
}
Operation deleting(std::int64_t id)
{
    return [id](RecipientsTransport& t) -> QCoro::Task<void> { co_await t.deleteInheritor(id); };
}

// The exception's type name and text form, or "none".
std::pair<QString, QString> failureOf(const Operation& operation, RecipientsTransport& transport)
{
    try {
        // The operation must outlive the await: a coroutine lambda reads its captures from the
        // closure, not from its own frame. Holding it by reference here, while the caller keeps it
        // alive, ensures that.
        await(operation(transport));
    } catch (const TavException& e) {
        // Both parts are needed. The type name tells the subclass, while the text may still begin
        // with the base's name: a RecipientNotFoundException reads "RecipientsTransportException:
        // designation 17 not found". Another kind of exception is not caught and fails the test.
        return {e.typeName(), e.text()};
    }
    return {QStringLiteral("none"), QString()};
}

// Gives every test a random owner with a matching token, so designations left by one test do not
// show up in another's listing.
class RecipientsTransportTest : public test::LocalServicesTest {
protected:
    void SetUp() override
    {
        // control and env belong to the base fixture, so its set-up has to run before the token is
        // asked for.
        LocalServicesTest::SetUp();
        owner = newUserId();
        // The token is fetched once, here, and the getter hands out that same value at each call.
        // A test that needs it to change builds its own transport with transportWith().
        transport = transportWith([token = control->token(owner)] { return giveToken(token); });
    }

    std::unique_ptr<HttpRecipientsTransport> transportWith(HttpRecipientsTransport::TokenGetter token) const
    {
        return std::make_unique<HttpRecipientsTransport>(env.inheritorBaseUrl, std::move(token),
                                                         std::make_unique<SecureHttpClient>(env.securityContext(), Pinset()));
    }

    // Accepts a designation's last invitation as its recipient would.
    int accept(std::int64_t designationId, const QString& inheritorId)
    {
        // Goes round the transport under test, since accepting is the recipient's act and not the
        // owner's. The designation must have been invited before, as the token comes from its
        // invitation.
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), control->invitationOf(designationId)},
                                                          {QStringLiteral("inheritor_id"), inheritorId}})
                                    .toJson(QJsonDocument::Compact);
        HttpRequest request{"POST", QUrl(env.inheritorBaseUrl + QStringLiteral("/users/accept-invitation")),
                            {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, body};
        // The temporary client lives until the end of the full expression, so it outlasts the
        // await. The status is returned rather than asserted, which leaves the check to the
        // caller.
        return await(SecureHttpClient(env.securityContext(), Pinset()).send(request)).status;
    }

    QString owner;
    std::unique_ptr<HttpRecipientsTransport> transport;
};

} // namespace

TEST(RecipientsWireForms, TheRequestBodiesAreSentByteForByte)
{
    // The explicit size 2 keeps the leading zero byte, which would otherwise end the string at
    // once. The member order is part of the check too: a QJsonObject would write its keys sorted,
    // with "email" before "vault_owner_id".
    EXPECT_EQ(addInheritorBody(QByteArray("\x00\xff", 2), QStringLiteral("h/A="), QByteArray("\x0a", 1), QStringLiteral("0xABcd")),
              QByteArray(R"({"vault_owner_id":"0xabcd","email":"0x00ff","email_hash":"h/A=","pii_data":"0x0a"})"));
    // Empty bytes still carry the prefix and become "0x", whereas an empty hash stays "", as it is
    // text and not hexadecimal.
    EXPECT_EQ(addInheritorBody({}, {}, {}, QStringLiteral("EF01")),
              QByteArray(R"({"vault_owner_id":"0xef01","email":"0x","email_hash":"","pii_data":"0x"})"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Had the id passed
    // through a JSON double it would be sent as 9007199254740992.
    EXPECT_EQ(inviteBody(QByteArray("\x12\x34", 2), 9007199254740993),
              QByteArray(R"({"vault_inheritor_id":9007199254740993,"pii_data":"0x1234"})"));
}

TEST(RecipientsWireForms, OwnerIdsAreSentLowerCasedWithTheirPrefix)
{
    // A prefix already there is not doubled; without one it is added, as the next two lines check.
    EXPECT_EQ(recipientsOwnerId(QStringLiteral("0xABcdEF")), QStringLiteral("0xabcdef"));
    EXPECT_EQ(recipientsOwnerId(QStringLiteral("ABcd")), QStringLiteral("0xabcd"));
    EXPECT_EQ(recipientsOwnerId(QStringLiteral("abcd")), QStringLiteral("0xabcd"));
    // Only a lower-case "x" is a prefix.
    EXPECT_EQ(recipientsOwnerId(QStringLiteral("0XAB")), QStringLiteral("0x0xab"));
}

// Walks one designation through its life in order: added, listed, invited, accepted, deleted, and
// deleted again. Each step relies on the state the step before it left at the service.
TEST_F(RecipientsTransportTest, AddsListsInvitesAndDeletesTheOwnersDesignations)
{
    // The upper-case form of the id reaches the service as the token's owner.
    const AddRecipientResult added = await(transport->addInheritor(QByteArray("\x01\x02\x03", 3), QStringLiteral("hash-1"),
                                                                   QByteArray("\xca\xfe", 2), QStringLiteral("0x") + owner.toUpper()));
    EXPECT_TRUE(added.isNewAdded);
    RecipientPage page = await(transport->listForOwner(owner, 1, 200));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.total, 1);
    // The profile, hash and address come back exactly as sent. The two empty optionals are the
    // inheritor id and the owner info, which nothing has set yet.
    EXPECT_EQ(page.data[0], (RecipientRecord{added.id, QByteArray("\xca\xfe", 2), QStringLiteral("hash-1"), std::nullopt,
                                             std::nullopt, QByteArray("\x01\x02\x03", 3)}));

    // The invitation has to come before accept(), which needs its token. The answer is the
    // designation's own id, not a new one.
    EXPECT_EQ(await(transport->invite(QByteArray("\xca\xfe", 2), added.id)), added.id);
    ASSERT_EQ(accept(added.id, QStringLiteral("inheritor-7")), 200);
    // Asks with the prefixed form this time and still finds the same designation: both spellings
    // name one owner.
    page = await(transport->listForOwner(QStringLiteral("0x") + owner, 1, 200));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].inheritorId, QStringLiteral("inheritor-7"));

    await(transport->deleteInheritor(added.id));
    EXPECT_EQ(await(transport->listForOwner(owner, 1, 200)).total, 0);
    // Deleting is not silently repeatable: the second attempt gives the not-found type, with the
    // id taken from the call.
    EXPECT_EQ(failureOf(deleting(added.id), *transport),
              std::pair(QStringLiteral("RecipientNotFoundException"),
                        QStringLiteral("RecipientsTransportException: designation %1 not found").arg(added.id)));
}

TEST_F(RecipientsTransportTest, AFailedAnswerGivesItsTypedErrorWithTheExactText)
{
    using Forced = test::ServicesControl::Forced;
    const QString list = kUsers + QStringLiteral("/inheritors/");
    // What a 404 means depends on the operation. Deleting and inviting name one designation, so it
    // becomes a not-found error with the id of the call and the service's message is dropped;
    // listing and adding report it as a plain failed request with the message.
    const struct {
        const char* name;
        // Listings are matched by prefix because the rest of the path depends on the owner; the
        // other paths are known in full. A 302 given to a listing is reported as a failure, not
        // followed.
        Forced forced;
        Operation operation;
        QString type;
        // The service's message is appended when it is a JSON string. With the number 42, an HTML
        // body or an empty one nothing follows the status, so the text ends in a blank, as in
        // "HTTP 400 ". A 429 has a fixed text and ignores the message.
        QString text;
    } cases[] = {
        {"404 to a listing", Forced("GET", list, 404, R"({"message":"no such owner"})").byPrefix(), listing(owner),
         "RecipientsTransportException", "RecipientsTransportException: listForOwner failed: HTTP 404 no such owner"},
        {"404 to an addition", Forced("POST", kUsers + "/add-inheritor", 404, R"({"message":"gone"})"), adding(owner),
         "RecipientsTransportException", "RecipientsTransportException: addInheritor failed: HTTP 404 gone"},
        {"404 to a deletion", Forced("DELETE", list + "17", 404, R"({"message":"gone"})"), deleting(17),
         "RecipientNotFoundException", "RecipientsTransportException: designation 17 not found"},
        {"404 to an invitation", Forced("POST", kUsers + "/invite", 404), inviting(5), "RecipientNotFoundException",
         "RecipientsTransportException: designation 5 not found"},
        {"429 with a message", Forced("POST", kUsers + "/invite", 429, R"({"message":"slow down"})"), inviting(5),
         "RecipientsRateLimitedException", "RecipientsTransportException: rate limited by the inheritor service"},
        {"500 with a message", Forced("DELETE", list + "3", 500, R"({"message":"disk on fire"})"), deleting(3),
         "RecipientsTransportException", "RecipientsTransportException: deleteInheritor failed: HTTP 500 disk on fire"},
        {"a message that is a number", Forced("POST", kUsers + "/add-inheritor", 400, R"({"message":42})"), adding(owner),
         "RecipientsTransportException", "RecipientsTransportException: addInheritor failed: HTTP 400 "},
        {"a body that is not JSON", Forced("GET", list, 502, "<html>bad gateway</html>").byPrefix().contentType("text/html"),
         listing(owner), "RecipientsTransportException", "RecipientsTransportException: listForOwner failed: HTTP 502 "},
        {"a redirect", Forced("GET", list, 302, "").byPrefix(), listing(owner), "RecipientsTransportException",
         "RecipientsTransportException: listForOwner failed: HTTP 302 "},
    };
    for (const auto& c : cases) {
        // Forced just before its own call, so one case's answer is not taken by another's request.
        control->force(c.forced);
        EXPECT_EQ(failureOf(c.operation, *transport), std::pair(c.type, c.text)) << c.name;
    }
}

TEST_F(RecipientsTransportTest, AnswersAreReadAsTheServiceMayWriteThem)
{
    const QString list = kUsers + QStringLiteral("/inheritors/");
    const QString add = kUsers + QStringLiteral("/add-inheritor");
    // A record with every member in its plain form; each case changes some.
    const auto record = [](const QString& changes) {
        // Neither "inheritor_id" nor "owner_info" is set here, which is why both are empty
        // optionals in the plain record below.
        QJsonObject object{{QStringLiteral("id"), 4},          {QStringLiteral("pii_data"), QStringLiteral("0x0a0b")},
                           {QStringLiteral("email"), QStringLiteral("0x01")}, {QStringLiteral("email_hash"), QStringLiteral("h")},
                           {QStringLiteral("vault_owner_id"), QStringLiteral("0x1")}};
        // The changes are JSON text. An empty string parses to no object, so page({}, 450) leaves
        // the record plain.
        const QJsonObject extra = QJsonDocument::fromJson(changes.toUtf8()).object();
        // insert() replaces a member of the same name, so a change to null makes the member an
        // explicit JSON null and does not remove it.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    const auto page = [&](const QString& changes, int total = 1) {
        // The chained arg() calls run one after the other: the record goes in first and must not
        // contain a "%2" of its own, or the total would be put there as well.
        return QStringLiteral(R"({"data":[%1],"total":%2})").arg(record(changes)).arg(total);
    };
    // What record() with no changes decodes to: "0x0a0b" gives the two bytes 0a 0b, and "0x01" the
    // single address byte.
    const RecipientRecord plain{4, QByteArray("\x0a\x0b", 2), QStringLiteral("h"), std::nullopt, std::nullopt, QByteArray("\x01")};
    const auto with = [&](const std::function<void(RecipientRecord&)>& change) {
        RecipientRecord r = plain;
        change(r);
        return r;
    };
    // What a listing gives: the page's records and total, or the failure's text.
    using Expected = std::variant<std::pair<QList<RecipientRecord>, std::int64_t>, QString>;
    // Reading is lenient about data and profile and strict elsewhere. Missing or null data is an
    // empty list and a null profile is empty bytes, but the total must be there and fit: 2^63 is
    // one above the largest 64-bit signed value. A record must also name its owner, though the
    // owner is not among the values compared.
    const struct {
        const char* name;
        QString body;
        // For "0x0a0b0" the odd last digit is dropped, leaving 0a 0b. An inheritor id of "" gives
        // an optional that holds an empty string, which is not equal to an absent one. In "0xzz"
        // the reported position 0 is counted after the prefix.
        Expected expected;
    } listings[] = {
        {"without data", R"({"total":3})", std::pair(QList<RecipientRecord>{}, std::int64_t(3))},
        {"with null data", R"({"data":null,"total":0})", std::pair(QList<RecipientRecord>{}, std::int64_t(0))},
        {"without total", R"({"data":[]})", QStringLiteral("RecipientsDecodeException: list answer \"total\" is missing")},
        {"a total of 2^63", R"({"data":[],"total":9223372036854775808})",
         QStringLiteral("RecipientsDecodeException: list answer \"total\" is not a number in range")},
        {"a total larger than the pages", page({}, 450), std::pair(QList{plain}, std::int64_t(450))},
        {"owner info null", page(R"({"owner_info":null})"), std::pair(QList{plain}, std::int64_t(1))},
        {"owner info bytes", page(R"({"owner_info":"0xff"})"),
         std::pair(QList{with([](RecipientRecord& r) { r.ownerInfo = QByteArray("\xff", 1); })}, std::int64_t(1))},
        {"an empty inheritor id", page(R"({"inheritor_id":""})"),
         std::pair(QList{with([](RecipientRecord& r) { r.inheritorId = QString(); })}, std::int64_t(1))},
        {"an odd-length profile", page(R"({"pii_data":"0x0a0b0"})"), std::pair(QList{plain}, std::int64_t(1))},
        {"a bare prefix as profile", page(R"({"pii_data":"0x"})"),
         std::pair(QList{with([](RecipientRecord& r) { r.piiData.clear(); })}, std::int64_t(1))},
        {"a null profile", page(R"({"pii_data":null})"),
         std::pair(QList{with([](RecipientRecord& r) { r.piiData.clear(); })}, std::int64_t(1))},
        {"an e-mail that is not hex", page(R"({"email":"0xzz"})"),
         QStringLiteral("RecipientsDecodeException: not a hexadecimal byte at 0")},
        {"an id that is text", page(R"({"id":"4"})"),
         QStringLiteral("RecipientsDecodeException: record \"id\" is not a number in range")},
        {"without an owner", R"({"data":[{"id":1,"email_hash":"h"}],"total":1})",
         QStringLiteral("RecipientsDecodeException: record \"vault_owner_id\" is not a string")},
        {"a body that is not JSON", "total: 3", QStringLiteral("RecipientsDecodeException: list answer is not JSON")},
        {"an array", "[]", QStringLiteral("RecipientsDecodeException: list answer is not a JSON object")},
    };
    for (const auto& c : listings) {
        control->force(test::ServicesControl::Forced("GET", list, 200, c.body).byPrefix());
        Expected got;
        try {
            const RecipientPage answer = await(transport->listForOwner(owner, 1, 200));
            got = std::pair(answer.data, answer.total);
        } catch (const TavException& e) {
            got = e.text();
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }

    using AddExpected = std::variant<std::pair<std::int64_t, bool>, QString>;
    // The id must be a number and is cut to a whole one, 12.7 to 12; isNewAdded must be a real
    // boolean. A wrong member gives the "malformed response" transport error, while a body that
    // does not parse gives a decode error.
    const struct {
        const char* name;
        QString body;
        AddExpected expected;
    } additions[] = {
        {"a fractional id", R"({"id":12.7,"isNewAdded":true})", std::pair(std::int64_t(12), true)},
        {"isNewAdded as text", R"({"id":12,"isNewAdded":"yes"})",
         QStringLiteral("RecipientsTransportException: addInheritor: malformed response")},
        {"an id as text", R"({"id":"12","isNewAdded":false})",
         QStringLiteral("RecipientsTransportException: addInheritor: malformed response")},
        {"not JSON", "ok", QStringLiteral("RecipientsDecodeException: addInheritor answer is not JSON")},
    };
    for (const auto& c : additions) {
        control->forceNext("POST", add, 200, c.body);
        AddExpected got;
        try {
            // Empty arguments will do, as the answer is forced and does not depend on what was
            // sent.
            const AddRecipientResult answer = await(transport->addInheritor({}, {}, {}, owner));
            got = std::pair(answer.id, answer.isNewAdded);
        } catch (const TavException& e) {
            got = e.text();
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(RecipientsTransportTest, AStoredProfileIsReadAsStoredByTheService)
{
    const AddRecipientResult added =
        await(transport->addInheritor(QByteArray("\x01", 1), QStringLiteral("h"), QByteArray("\x0a\x0b", 2), owner));
    // An upper-case digit is accepted and the odd last one dropped, so "0x0A0b0" reads as 0a 0b,
    // the same bytes as before.
    control->replacePiiData(added.id, QStringLiteral("0x0A0b0"));
    // value(0) gives a default record when the list is empty, so a missing row fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(await(transport->listForOwner(owner, 1, 200)).data.value(0).piiData, QByteArray("\x0a\x0b", 2));
    control->replacePiiData(added.id, QStringLiteral("0x0g"));
    EXPECT_EQ(failureOf(listing(owner), *transport).second, QStringLiteral("RecipientsDecodeException: not a hexadecimal byte at 0"));
}

TEST_F(RecipientsTransportTest, WithoutATokenNothingIsSentAndTheTokenIsAskedAtEveryCall)
{
    std::optional<QString> token;
    // Captures the variable by reference, so the getter sees what it holds at the moment of each
    // call. That is what lets the same transport work after the sign-in below.
    auto later = transportWith([&token] { return giveToken(token); });
    for (const Operation& operation : {listing(owner), adding(owner), inviting(1), deleting(1)})
        EXPECT_EQ(failureOf(operation, *later),
                  std::pair(QStringLiteral("RecipientsAuthRequiredException"),
                            QStringLiteral("RecipientsTransportException: no session token — the vault is locked/unauthenticated")));
    // Counted after the four refusals and before the sign-in, so a single request to an inheritor
    // path would show here. Other paths are left out of the check.
    const QJsonObject counts = control->counts();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        EXPECT_FALSE(it.key().contains(QLatin1String("/inheritor/"))) << it.key().toStdString();

    // A sign-in after the transport was made.
    token = control->token(owner);
    // A total of 0 is a real answer for an owner without designations; a transport that had
    // remembered the missing token would throw here.
    EXPECT_EQ(await(later->listForOwner(owner, 1, 200)).total, 0);
}

TEST(RecipientsScopeTest, TheScopesTransportRefusesWhileTheVaultIsLocked)
{
    test::TestScope t;
    RecipientsTransport& transport = t.scope->feature<RecipientsScope>().recipientsTransport();
    // Nobody has signed in to this fresh scope. The owner id is arbitrary, as the refusal comes
    // before it matters.
    EXPECT_EQ(failureOf(listing(QStringLiteral("ab")), transport).first, QStringLiteral("RecipientsAuthRequiredException"));
}
