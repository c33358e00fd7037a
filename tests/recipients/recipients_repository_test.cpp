// The recipients repository over an inheritor service in memory and the real
// native core: the sealed profile's form, opening records, paging, the address
// hash and the duplicate check, the invitation cache, overlapping listings,
// and the scope's repository and list across sessions.
#include "bindings/core_lib.h"
#include "features/recipients/recipient.h"
#include "features/recipients/recipients_list.h"
#include "features/recipients/recipients_repository.h"
#include "features/recipients/recipients_scope.h"
#include "session/pii_envelope.h"
#include "session/session_scope.h"
#include "support/logged_messages.h"
#include "support/manual_clock.h"
#include "support/memory_recipients_transport.h"
#include "support/test_owner.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTimeZone>

#include <limits>

using namespace tav;
using tav::test::await;
using tav::test::MemoryRecipientsTransport;

namespace {

// Two owners for the whole suite: making keys is the slow part.
const test::TestOwner& owner(int which)
{
    // Built on the first call and then kept for the whole run. Tests may share the owners because
    // they read the keys and do not change them.
    static const std::array<test::TestOwner, 2> owners = [] {
        return std::array<test::TestOwner, 2>{test::makeOwner(*test::realCore()), test::makeOwner(*test::realCore())};
    }();
    // at() throws for any index other than 0 or 1.
    return owners.at(which);
}

RecipientProfile profileOf(const QString& name, const QString& email)
{
    RecipientProfile p;
    p.name = name;
    p.email = email;
    p.relationship = QStringLiteral("Sister");
    return p;
}

// The failure's text form, or "none".
template <typename T>
QString failureOf(QCoro::Task<T>&& task)
{
    // Turns an outcome into text, so tables can hold success and failure in one column. The
    // exception's type is part of the text, as in "RecipientsTransportException: adding failed".
    try {
        await(std::move(task));
    } catch (const std::exception& e) {
        return exceptionText(e);
    }
    return QStringLiteral("none");
}

// The repositories of a test share one transport in memory. Tests reach into it to damage or move
// records behind the repository's back, and to count the requests sent.
class RepositoryTest : public ::testing::Test {
protected:
    // A repository takes the transport the fixture holds at this moment. A test that replaces the
    // transport must therefore make a new repository afterwards. Both owners use the same
    // transport, which lets a test plant one owner's record with the other.
    std::shared_ptr<RecipientsRepository> repository(int which = 0, EmailHasher hasher = sha256EmailHasher())
    {
        return std::make_shared<RecipientsRepository>(std::move(hasher), owner(which).keys, owner(which).userId,
                                                      transport, VaultCryptoService(*test::realCore()), clock);
    }
    // A designation whose profile is not a sealed envelope at all.
    std::int64_t addJunk(const QString& ownerId, std::optional<QString> inheritorId = std::nullopt)
    {
        // Writes to the transport directly, without sealing anything, which keeps hundreds of
        // records cheap. The id is taken from the transport's own counter so that it cannot clash
        // with later additions.
        const std::int64_t id = transport->nextId++;
        // The bytes are no envelope, so the record lists as a placeholder. Without an inheritor id
        // it is pending.
        transport->designations.append(
            {recipientsOwnerId(ownerId), RecipientRecord{id, QByteArray("junk"), QString(), std::nullopt, inheritorId}});
        return id;
    }

    std::shared_ptr<MemoryRecipientsTransport> transport = std::make_shared<MemoryRecipientsTransport>();
    // Milliseconds since the epoch. The clock stands still unless a test moves it.
    ManualClock clock{1'700'000'000'000};
};

} // namespace

// Compares the profile's JSON byte for byte, so order, spacing and missing keys all count.
TEST(RecipientProfileTest, TheSealedProfileHasItsKeysInOrderAndOnlyTheWrittenOnes)
{
    const QDate day(2025, 3, 7);
    // Midnight in the system's time zone, not in UTC, so the expected dates hold wherever the
    // tests run.
    const QDateTime midnight(day, QTime(0, 0), QTimeZone::systemTimeZone());
    struct Case {
        const char* what;
        RecipientProfile profile;
        QString email;
        QDate today;
        const char* json;
    };
    // The name and relationship carry blanks on purpose: each expected text has them trimmed.
    RecipientProfile base = profileOf(QStringLiteral("  Ann Lee "), QString());
    base.relationship = QStringLiteral(" Sister ");
    // Works on a copy of the base, so a case differs from the plain profile only in what it sets
    // itself.
    auto with = [&](const std::function<void(RecipientProfile&)>& change) {
        RecipientProfile p = base;
        change(p);
        return p;
    };
    // Local midnight on the manual clock, a minute either side.
    const QDate before = QDateTime::fromMSecsSinceEpoch(midnight.toMSecsSinceEpoch() - 60'000).toLocalTime().date();
    // One minute before is 2025-03-06 at 23:59, one minute after is 2025-03-07 at 00:01: two
    // minutes apart, but different local days.
    const QDate after = QDateTime::fromMSecsSinceEpoch(midnight.toMSecsSinceEpoch() + 60'000).toLocalTime().date();
    // The optional keys are phone, role, notes, consentDate and jurisdictionNotes; the others are
    // written in each case, even an empty e-mail. Consent without a date takes the given day, and
    // a date of three blanks counts as none. A date without consent is kept, so the date alone
    // does not imply consent.
    const Case cases[] = {
        {"the least there is", base, QStringLiteral("ann@example.com"), day,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"ann@example.com","preferredLanguage":"English","consentReceived":false,"localCounselConfirmationRequired":false})"},
        {"consent given without a date, a minute before midnight", with([](RecipientProfile& p) { p.consentReceived = true; }),
         QString(), before,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"","preferredLanguage":"English","consentReceived":true,"consentDate":"2025-03-06","localCounselConfirmationRequired":false})"},
        {"consent given without a date, a minute after midnight",
         with([](RecipientProfile& p) { p.consentReceived = true; p.consentDate = QStringLiteral("   "); }), QString(), after,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"","preferredLanguage":"English","consentReceived":true,"consentDate":"2025-03-07","localCounselConfirmationRequired":false})"},
        {"a date without consent is still written", with([](RecipientProfile& p) { p.consentDate = QStringLiteral(" 2024-01-02 "); }),
         QString(), day,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"","preferredLanguage":"English","consentReceived":false,"consentDate":"2024-01-02","localCounselConfirmationRequired":false})"},
        {"a phone of blanks is left out, role Other kept, notes trimmed",
         with([](RecipientProfile& p) {
             // A phone of blanks is empty once trimmed, and an empty phone is left out instead of
             // being written as "".
             p.phone = QStringLiteral("   ");
             // "Other" is written like any role. It is not taken to mean that no role was chosen.
             p.role = QStringLiteral("Other");
             p.notes = QStringLiteral("  keys in the desk \n");
             p.preferredLanguage = QStringLiteral("Français");
             p.jurisdictionNotes = QStringLiteral(" Quebec ");
             p.localCounselConfirmationRequired = true;
         }),
         QString(), day,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"","preferredLanguage":"Français","role":"Other","notes":"keys in the desk","consentReceived":false,"jurisdictionNotes":"Quebec","localCounselConfirmationRequired":true})"},
        {"a phone is trimmed, a role is not",
         with([](RecipientProfile& p) { p.phone = QStringLiteral(" +1 555 "); p.role = QStringLiteral(" Executor"); }), QString(), day,
         R"({"v":2,"name":"Ann Lee","relationship":"Sister","email":"","phone":"+1 555","preferredLanguage":"English","role":" Executor","consentReceived":false,"localCounselConfirmationRequired":false})"},
    };
    // The address is an argument of its own, apart from the profile's e-mail field, and so is the
    // day. The JSON therefore depends on nothing but the profile and these two values.
    for (const Case& c : cases)
        EXPECT_EQ(c.profile.toEnvelopeJson(c.email, c.today), QByteArray(c.json)) << c.what;
}

TEST(RecipientProfileTest, TheRepositoryDatesConsentWithTheLocalDayOfItsClock)
{
    // One minute before and one after local midnight.
    const QDateTime midnight(QDate(2025, 3, 7), QTime(0, 0), QTimeZone::systemTimeZone());
    // The offsets are in milliseconds. They check the whole path from the repository's clock to
    // the date that is read back after opening.
    for (const auto& [offset, expected] : {std::pair(-60'000, "2025-03-06"), std::pair(60'000, "2025-03-07")}) {
        ManualClock clock(midnight.toMSecsSinceEpoch() + offset);
        auto transport = std::make_shared<MemoryRecipientsTransport>();
        // Built by hand, because each round needs its own clock and an empty transport.
        auto repo = std::make_shared<RecipientsRepository>(sha256EmailHasher(), owner(0).keys, owner(0).userId, transport,
                                                           VaultCryptoService(*test::realCore()), clock);
        RecipientProfile p = profileOf(QStringLiteral("Ann"), QString());
        // Consent is set but no date, so the date that comes back can only be the one taken from
        // the clock.
        p.consentReceived = true;
        await(repo->add(p));
        const QList<Recipient> listed = await(repo->list());
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].consentDate, QLatin1String(expected));
    }
}

// The id and status are not part of the JSON: the caller passes them in, here 7 and accepted, and
// they must come back unchanged.
TEST(RecipientRecordTest, AnOpenedProfileIsReadKeyByKey)
{
    struct Case {
        const char* what;
        const char* json;
        // Only the kind of the exception is compared when the opening fails, not its text.
        std::optional<Recipient> expected; // nothing: the opening fails
    };
    // The language is not set here because a Recipient starts with "English", which is also what
    // the JSON says.
    Recipient full;
    full.id = 7;
    full.status = RecipientStatus::accepted;
    full.name = QStringLiteral("Ann");
    full.email = QStringLiteral("ann@example.com");
    full.relationship = QStringLiteral("Sister");
    full.phone = QStringLiteral("+1");
    full.role = QStringLiteral("Other");
    full.notes = QStringLiteral("n");
    full.consentReceived = true;
    full.consentDate = QStringLiteral("2025-01-01");
    full.jurisdictionNotes = QStringLiteral("j");
    full.localCounselConfirmationRequired = true;
    full.decrypted = true;
    // What an empty object gives: every key may be missing, and the result still counts as
    // decrypted, because the profile did open.
    Recipient bare;
    bare.id = 7;
    bare.status = RecipientStatus::accepted;
    bare.decrypted = true;
    // A profile with only a name. Two cases expect it, so their odd values must leave no trace.
    Recipient named = bare;
    named.name = QStringLiteral("Ann");
    // Wrong kinds are treated differently. Text or a number where a boolean belongs reads as
    // false, so consent is not assumed from "true" in quotes. Null reads as absent. A number as
    // the name makes the whole profile fail.
    const Case cases[] = {
        {"every key", R"({"v":2,"name":"Ann","relationship":"Sister","email":"ann@example.com","phone":"+1","preferredLanguage":"English","role":"Other","notes":"n","consentReceived":true,"consentDate":"2025-01-01","jurisdictionNotes":"j","localCounselConfirmationRequired":true})", full},
        {"an empty object", "{}", bare},
        {"an empty language is English", R"({"preferredLanguage":""})", bare},
        {"consent as text is not consent", R"({"name":"Ann","consentReceived":"true","localCounselConfirmationRequired":1})", named},
        {"null texts are absent, other keys ignored", R"({"name":"Ann","phone":null,"v":"x","extra":[1]})", named},
        {"a number as name", R"({"name":42})", std::nullopt},
        {"a list", "[1]", std::nullopt},
        {"not JSON", "{", std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(Recipient::fromEnvelopeJson(QByteArray(c.json), 7, RecipientStatus::accepted), *c.expected) << c.what;
        } else {
            // A caller can catch this one exception for every malformed profile, whether the JSON
            // is broken or merely of the wrong shape.
            EXPECT_THROW(Recipient::fromEnvelopeJson(QByteArray(c.json), 7, RecipientStatus::accepted), FormatException)
                << c.what;
        }
    }
    // The placeholder has to be told apart by its decrypted flag; an empty name alone would also
    // fit a profile that opened without one.
    const Recipient placeholder = Recipient::placeholder(9, RecipientStatus::pending);
    EXPECT_EQ(placeholder.preferredLanguage, QStringLiteral("English"));
    EXPECT_FALSE(placeholder.decrypted);
    EXPECT_TRUE(placeholder.name.isEmpty());
}

// The two labels differ, so a sealed address cannot be opened as a profile, or a profile as an
// address, even with the right keys.
TEST(RecipientRecordTest, TheAssociatedDataIsTheLabelThenTheOwnersKeyBytes)
{
    // 32 raw bytes, the size of a user id once its hexadecimal form is decoded.
    const QByteArray key(32, '\x5a');
    EXPECT_EQ(recipientPiiAad(key), QByteArray("testavia.recipient-pii.v1") + key);
    EXPECT_EQ(recipientEmailAad(key), QByteArray("testavia.recipient-email.v1") + key);
}

TEST(RecipientRecordTest, AProfileOfVersionTwoIsBoundToTheSealedAddressOfItsDesignation)
{
    const QByteArray key(32, '\x5a');
    // The size is given because the bytes contain zeros, at which a plain literal would end. Five
    // bytes of header are followed by "k" as the wrapped key and "ct" as the ciphertext: 5 + 1 + 2
    // = 8.
    const QByteArray email("\x01\x00\x00\x00\x01kct", 8);
    // Version two adds the SHA-256 of the sealed address, not of the readable one. A profile
    // therefore opens only beside the exact bytes it was sealed with, and damage to those bytes
    // closes it too.
    EXPECT_EQ(recipientProfileAad(key, email),
              QByteArray("testavia.recipient-pii.v2") + key + QCryptographicHash::hash(email, QCryptographicHash::Sha256));
    // The version read from the envelope decides which associated data is used. Version one takes
    // the address as an argument but leaves it out of the result.
    EXPECT_EQ(recipientProfileAadOf(2, key, email), recipientProfileAad(key, email));
    EXPECT_EQ(recipientProfileAadOf(1, key, email), recipientPiiAad(key));

    const SealedPii sealed{QByteArray("wk"), QByteArray("ct")};
    // One byte of version, four bytes with the length of the wrapped key, the highest byte first,
    // then the key and the ciphertext: 1 + 4 + 2 + 2 = 9.
    EXPECT_EQ(encodeRecipientProfile(sealed), QByteArray("\x02\x00\x00\x00\x02wkct", 9));
    EXPECT_EQ(decodeRecipientProfile(encodeRecipientProfile(sealed)), (SealedRecipientProfile{2, sealed}));
    // The older envelope differs in its version byte, and both are read by the same function. The
    // version is reported with the content so that the right binding can be chosen.
    EXPECT_EQ(decodeRecipientProfile(encodePiiEnvelope(sealed)), (SealedRecipientProfile{1, sealed}));
    // In turn: nothing at all, an unknown version, a header that stops after three of its four
    // length bytes, and a wrapped key announced as 9 bytes with only 2 following. The last must be
    // noticed before the key is read.
    for (const QByteArray& bad : {QByteArray(), QByteArray("\x03\x00\x00\x00\x00", 5), QByteArray("\x02\x00\x00\x01", 4),
                                  QByteArray("\x02\x00\x00\x00\x09wk", 7)})
        EXPECT_THROW(decodeRecipientProfile(bad), FormatException) << bad.toHex().toStdString();
}

TEST(RecipientEmailHashTest, LetterCaseAndSurroundingBlanksGiveTheSameHash)
{
    // The reference is the plain lower-case address, with nothing to normalise, so the fixed
    // digest below checks the hash itself and the variants after it check the normalising.
    const QString hash = recipientEmailHash(QStringLiteral("ann@example.com"));
    // SHA-256 of "ann@example.com", lower-case hexadecimal.
    EXPECT_EQ(hash, QStringLiteral("71d4f55f72fa128dfb468a1a3901507c804b74316488744d769d7f4b16696476"));
    for (const char* same : {"ANN@Example.com", "  ann@example.com\t", " Ann@EXAMPLE.COM "})
        EXPECT_EQ(recipientEmailHash(QString::fromLatin1(same)), hash) << same;
    EXPECT_NE(recipientEmailHash(QStringLiteral("ann@example.org")), hash);
    // Blanks only give an empty text, not the hash of an empty one. Otherwise all recipients
    // without an address would look like duplicates of each other.
    EXPECT_EQ(recipientEmailHash(QStringLiteral("   ")), QString());
    EXPECT_EQ(recipientEmailHash(QString()), QString());
}

TEST_F(RepositoryTest, AnAddedRecipientIsSealedToTheOwnerAndOpensAgain)
{
    const auto repo = repository();
    // The address has blanks and capitals to show its two treatments: the hash is taken from the
    // trimmed lower-case form, while the sealed address and the profile keep the capitals and lose
    // only the blanks.
    RecipientProfile p = profileOf(QStringLiteral("Ann Lee"), QStringLiteral("  Ann@Example.com "));
    p.phone = QStringLiteral("+33 1");
    const AddRecipientResult added = await(repo->add(p));
    ASSERT_EQ(transport->designations.size(), 1);
    // A reference into the transport's list, good only while nothing is added or removed there.
    const RecipientRecord& stored = transport->designations[0].record;
    EXPECT_EQ(stored.emailHash, recipientEmailHash(QStringLiteral("ann@example.com")));
    // A simple check that the name is not readable in what is sent to the service.
    EXPECT_FALSE(stored.piiData.contains("Ann"));
    EXPECT_EQ(transport->designations[0].owner, recipientsOwnerId(owner(0).userId));

    // The sealed address opens under its own label only.
    const SealedPii email = decodePiiEnvelope(transport->lastSealedEmail);
    // The associated data takes the raw bytes of the user id, not its hexadecimal text.
    const QByteArray key = recipientsUnhex(owner(0).userId);
    VaultCryptoService crypto(*test::realCore());
    EXPECT_EQ(await(crypto.openItem(recipientEmailAad(key), email.ciphertext, *owner(0).keys, email.wrappedKey)),
              QByteArray("Ann@Example.com"));
    // Same keys, same ciphertext, only the label differs, and opening fails. The label is thus
    // really checked and not just stored alongside.
    EXPECT_THROW(await(crypto.openItem(recipientPiiAad(key), email.ciphertext, *owner(0).keys, email.wrappedKey)),
                 std::exception);

    const QList<Recipient> listed = await(repo->list());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, added.id);
    EXPECT_TRUE(listed[0].decrypted);
    EXPECT_EQ(listed[0].name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(listed[0].email, QStringLiteral("Ann@Example.com"));
    EXPECT_EQ(listed[0].phone, QStringLiteral("+33 1"));
    EXPECT_EQ(listed[0].status, RecipientStatus::pending);
}

TEST_F(RepositoryTest, ListingPagesUntilTheTotalOrAnEmptyPage)
{
    const auto repo = repository();
    // No designations: one request.
    EXPECT_TRUE(await(repo->list()).isEmpty());
    // A total of 0 ends the listing after its first answer.
    EXPECT_EQ(transport->listRequests, 1);

    // 450 designations: three pages, in order.
    QList<std::int64_t> ids;
    // With pages of 200 these make 200, 200 and 50, hence three requests.
    for (int i = 0; i < 450; ++i)
        ids.append(addJunk(owner(0).userId));
    // One record of the other owner, which must not turn up among the 450.
    addJunk(owner(1).userId);
    transport->listRequests = 0;
    QList<Recipient> listed = await(repo->list());
    EXPECT_EQ(transport->listRequests, 3);
    ASSERT_EQ(listed.size(), 450);
    // Placeholders have no names, so the order is checked by id. It stops at the first difference
    // instead of reporting hundreds.
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(listed[i].id, ids[i]);

    // A total larger than the pages hold: the first page with fewer rows
    // than asked ends it.
    transport->reportedTotal = 1000;
    // A total of 1000 would take five pages, but the third brings 50 rows where 200 were asked
    // for. That short page is taken as the end, so no fourth request follows.
    transport->listRequests = 0;
    listed = await(repo->list());
    EXPECT_EQ(listed.size(), 450);
    EXPECT_EQ(transport->listRequests, 3);
}

// Whatever the service answers, a listing ends: the listing itself and the
// duplicate check of an addition, which reads the same pages.
TEST_F(RepositoryTest, NoListingAnswerKeepsTheRepositoryAskingForPages)
{
    // Far below the usual limit, so an endless answer is given up after five requests. Five pages
    // of 200 make 1000 designations, the largest total a case may claim.
    constexpr int maxPages = 5;
    constexpr int rows = RecipientsRepository::pageSize;
    // The hash "h" matches no real address, so when the listing succeeds the addition further down
    // finds no duplicate and goes through.
    const auto junk = [](std::int64_t id) { return RecipientRecord{id, QByteArray("junk"), QStringLiteral("h"), {}, {}}; };
    // Records first..first+count-1.
    const auto run = [&](std::int64_t first, qsizetype count) {
        QList<RecipientRecord> out;
        for (qsizetype i = 0; i < count; ++i)
            out.append(junk(first + i));
        return out;
    };
    struct Case {
        const char* what;
        // Called with the page asked for, so an answer can change from page to page or stay the
        // same.
        std::function<RecipientPage(int page)> answer;
        QString failure; // or "none"
        int requests;
        qsizetype listed; // when it does not fail
    };
    const QString prefix = QStringLiteral("RecipientsTransportException: listForOwner: ");
    // The total is checked on each answer. In the second case page 4 claims 1000 and passes; page
    // 5 claims 1200 and fails, so five requests are made. In the case of passed-over records, page
    // 2 brings ids 199 to 208: two are known and eight are new, giving 208. A page with no new id
    // at all is an error, not an end.
    const Case cases[] = {
        {"the same record on every page, a total of 1000000000",
         [&](int) { return RecipientPage{{junk(1)}, 1'000'000'000}; },
         prefix + QStringLiteral("the answer counts 1000000000 designations, beyond 5 pages of 200"), 1, 0},
        {"full pages of new records without end, each claiming one page more",
         [&](int page) { return RecipientPage{run(std::int64_t(page) * rows, rows), std::int64_t(page + 1) * rows}; },
         prefix + QStringLiteral("the answer counts 1200 designations, beyond 5 pages of 200"), 5, 0},
        {"endless pages that each bring one new record among earlier ones",
         [&](int page) {
             // 199 repeated rows and one new make a full page, so neither the rule for short pages
             // nor the one for repeated pages ends this listing. Only the limit on pages does.
             QList<RecipientRecord> data = run(1, rows - 1);
             data.append(junk(1000 + page));
             // Exactly 1000, the most that is allowed, so the total passes its check on each page.
             return RecipientPage{data, std::int64_t(maxPages) * rows};
         },
         prefix + QStringLiteral("the listing goes on past 5 pages"), 5, 0},
        {"a page repeating the ids of the one before",
         [&](int) { return RecipientPage{run(1, rows), 2 * rows}; },
         prefix + QStringLiteral("page 2 repeats designations listed already"), 2, 0},
        {"a total of -1", [&](int) { return RecipientPage{{junk(1)}, -1}; },
         prefix + QStringLiteral("the answer counts -1 designations"), 1, 0},
        {"a total of 2^63 - 1 (2^63 itself does not decode)",
         [&](int) { return RecipientPage{run(1, rows), std::numeric_limits<std::int64_t>::max()}; },
         prefix + QStringLiteral("the answer counts 9223372036854775807 designations, beyond 5 pages of 200"), 1, 0},
        {"a page with fewer rows than asked ends it, whatever the total",
         [&](int page) { return RecipientPage{run(std::int64_t(page) * rows, page == 1 ? rows : 3), 4 * rows}; },
         QStringLiteral("none"), 2, rows + 3},
        {"records a page repeats are passed over",
         [&](int page) { return RecipientPage{page == 1 ? run(1, rows) : run(rows - 1, 10), rows + 8}; },
         QStringLiteral("none"), 2, rows + 8},
        {"the last page a setting allows",
         [&](int page) { return RecipientPage{run(std::int64_t(page) * rows, rows), std::int64_t(maxPages) * rows}; },
         QStringLiteral("none"), maxPages, maxPages * rows},
    };
    for (const Case& c : cases) {
        transport = std::make_shared<MemoryRecipientsTransport>();
        // The function keeps a reference to the case, which stays valid because the table outlives
        // each round.
        transport->answerPage = [&c](int page, int pageSize) {
            EXPECT_EQ(pageSize, RecipientsRepository::pageSize);
            return c.answer(page);
        };
        // Not made by the fixture's helper, which has no way to pass the smaller limit.
        const auto repo = std::make_shared<RecipientsRepository>(sha256EmailHasher(), owner(0).keys, owner(0).userId,
                                                                 transport, VaultCryptoService(*test::realCore()), clock,
                                                                 maxPages);
        QList<Recipient> listed;
        // The listing is needed as well as the failure, hence this small coroutine around list().
        // It captures nothing and takes what it needs as parameters, which are kept in the
        // coroutine's own frame.
        const QString failure = failureOf([](std::shared_ptr<RecipientsRepository> r, QList<Recipient>& into) -> QCoro::Task<void> {
            into = co_await r->list();
        }(repo, listed));
        EXPECT_EQ(failure, c.failure) << c.what;
        EXPECT_EQ(transport->listRequests, c.requests) << c.what;
        // After a failure there is no listing to measure; the 0 in those cases is only a filler.
        if (c.failure == QStringLiteral("none")) {
            EXPECT_EQ(listed.size(), c.listed) << c.what;
        }

        // Counted from zero again, so the same expected number serves for the addition.
        transport->listRequests = 0;
        // The address must not be empty, or no duplicate check would run and no page would be
        // asked for.
        EXPECT_EQ(failureOf(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com")))), c.failure)
            << c.what << " (the duplicate check)";
        EXPECT_EQ(transport->listRequests, c.requests) << c.what << " (the duplicate check)";
    }
}

TEST_F(RepositoryTest, ARecordThatDoesNotOpenBecomesThePlaceholderWhileTheOthersOpen)
{
    const auto repo = repository();
    await(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
    await(repo->add(profileOf(QStringLiteral("Bea"), QStringLiteral("bea@example.com"))));
    await(repo->add(profileOf(QStringLiteral("Cal"), QString())));
    // Bea's ciphertext changed by one bit; Cal accepted with an empty inheritor id.
    RecipientRecord& bea = transport->designations[1].record;
    // The last byte belongs to the ciphertext, so the envelope still decodes and the failure comes
    // from opening it.
    bea.piiData[bea.piiData.size() - 1] = char(bea.piiData.back() ^ 1);
    bea.inheritorId = QStringLiteral("inheritor-2");
    // Copied now, because the additions below can move the list's elements and leave the reference
    // pointing at nothing.
    const std::int64_t beaId = bea.id;
    // Present but empty. Acceptance depends on whether there is an inheritor id, not on what it
    // contains.
    transport->designations[2].record.inheritorId = QString();
    const std::int64_t junk = addJunk(owner(0).userId);
    // Another owner's sealed profile, stored under this owner.
    await(repository(1)->add(profileOf(QStringLiteral("Dee"), QStringLiteral("dee@example.com"))));
    // Dee's profile was sealed to the other owner's keys. Only the entry's owner is changed, so
    // this owner is handed a well-formed envelope that is not theirs.
    transport->designations.last().owner = recipientsOwnerId(owner(0).userId);

    const QList<Recipient> listed = await(repo->list());
    ASSERT_EQ(listed.size(), 5);
    EXPECT_EQ(listed[0].name, QStringLiteral("Ann"));
    // The placeholder carries the status of its record: Bea counts as accepted although her
    // profile cannot be read.
    EXPECT_EQ(listed[1], Recipient::placeholder(beaId, RecipientStatus::accepted));
    EXPECT_EQ(listed[2].name, QStringLiteral("Cal"));
    EXPECT_EQ(listed[2].status, RecipientStatus::accepted);
    EXPECT_EQ(listed[3], Recipient::placeholder(junk, RecipientStatus::pending));
    EXPECT_FALSE(listed[4].decrypted);

    // A session with empty secret keys seals but opens nothing.
    auto sealOnly = std::make_shared<OwnerKeyMaterial>();
    // Only the public halves are copied, which are enough for sealing.
    sealOnly->x25519Pk = owner(0).keys->x25519Pk;
    sealOnly->mlkemPk = owner(0).keys->mlkemPk;
    const auto keyless = std::make_shared<RecipientsRepository>(sha256EmailHasher(), sealOnly, owner(0).userId, transport,
                                                                VaultCryptoService(*test::realCore()), clock);
    // Missing secret keys turn each record into a placeholder and do not make list() throw.
    for (const Recipient& r : await(keyless->list()))
        EXPECT_FALSE(r.decrypted);
}

// A profile opens only on the designation it was added with: one the
// service moved reads as the placeholder, and no recipient shows twice.
TEST_F(RepositoryTest, AProfileMovedToAnotherDesignationReadsAsThePlaceholder)
{
    // A profile as earlier builds sealed it: version 1, bound to the owner alone.
    const auto sealV1 = [](int which, const QString& name) {
        // The raw key bytes of the chosen owner. Taking the owner as a parameter lets one case
        // seal an old profile for somebody else.
        const QByteArray key = recipientsUnhex(owner(which).userId);
        // The day does not reach the JSON, since this profile records no consent.
        const QByteArray json = profileOf(name, QString()).toEnvelopeJson(QString(), QDate(2025, 1, 1));
        // Sealed with the older associated data, the label and the owner's key, so nothing in it
        // says which designation it belongs to.
        const SealedPayload sealed = await(VaultCryptoService(*test::realCore()).sealItem(recipientPiiAad(key), *owner(which).keys, json));
        return encodePiiEnvelope(SealedPii{sealed.wrappedKey, sealed.ciphertext});
    };
    // Looks the record up again on each use. It follows the fixture's current transport, and a
    // kept reference would not survive a change of transport or an addition.
    const auto record = [this](int i) -> RecipientRecord& { return transport->designations[i].record; };
    struct Case {
        const char* what;
        std::function<void()> arrange; // over Ann and Bea, added in that order
        QStringList names;             // as listed, "-" for the placeholder
    };
    // Two rules work together. The binding closes a profile that stands beside another sealed
    // address, or belongs to another owner. Where two designations hold the same profile and both
    // would open, as with a whole copied record or a copied old profile, nothing tells which is
    // the original, so both read as placeholders. A single old profile still opens.
    const Case cases[] = {
        {"as added", [] {}, {QStringLiteral("Ann"), QStringLiteral("Bea")}},
        {"Ann's profile copied onto Bea's designation", [&] { record(1).piiData = record(0).piiData; },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"the two profiles exchanged",
         [&] { std::swap(record(0).piiData, record(1).piiData); }, {QStringLiteral("-"), QStringLiteral("-")}},
        {"a profile of another owner's designation, with its sealed address",
         [&] {
             // Adds a third designation only to obtain a genuine profile and address sealed to the
             // other owner. It is removed again below, so two records are listed as in the other
             // cases.
             await(repository(1)->add(profileOf(QStringLiteral("Dee"), QStringLiteral("dee@example.com"))));
             record(1).piiData = transport->designations.last().record.piiData;
             record(1).sealedEmail = transport->designations.last().record.sealedEmail;
             transport->designations.removeLast();
         },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"Ann's whole record copied onto Bea's designation",
         [&] {
             record(1).piiData = record(0).piiData;
             record(1).sealedEmail = record(0).sealedEmail;
         },
         {QStringLiteral("-"), QStringLiteral("-")}},
        {"an old-version profile opens", [&] { record(1).piiData = sealV1(0, QStringLiteral("Old Bea")); },
         {QStringLiteral("Ann"), QStringLiteral("Old Bea")}},
        {"an old-version profile copied onto another designation: neither is shown",
         [&] { record(0).piiData = record(1).piiData = sealV1(0, QStringLiteral("Old Bea")); },
         {QStringLiteral("-"), QStringLiteral("-")}},
        {"an old-version profile of another owner", [&] { record(1).piiData = sealV1(1, QStringLiteral("Dee")); },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"a version-two profile read as version one", [&] { record(1).piiData[0] = '\x01'; },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"a damaged profile", [&] { record(1).piiData[record(1).piiData.size() - 1] ^= 1; },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"a damaged sealed address", [&] { record(1).sealedEmail[record(1).sealedEmail.size() - 1] ^= 1; },
         {QStringLiteral("Ann"), QStringLiteral("-")}},
        {"an unknown version", [&] { record(1).piiData[0] = '\x03'; }, {QStringLiteral("Ann"), QStringLiteral("-")}},
    };
    for (const Case& c : cases) {
        // A fresh transport has to come before the repository, which keeps the one it is made
        // with.
        transport = std::make_shared<MemoryRecipientsTransport>();
        const auto repo = repository();
        await(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
        await(repo->add(profileOf(QStringLiteral("Bea"), QStringLiteral("bea@example.com"))));
        // Checked before the case makes its change: what is added now is of version two, so the
        // cases really start from bound profiles.
        EXPECT_EQ(transport->designations[0].record.piiData.front(), '\x02') << c.what;
        c.arrange();
        QStringList names;
        const QList<Recipient> listed = await(repo->list());
        for (const Recipient& r : listed) {
            names.append(r.decrypted ? r.name : QStringLiteral("-"));
            if (!r.decrypted) {
                // Equality with a plain placeholder shows that no part of a profile that failed
                // leaks into the result.
                EXPECT_EQ(r, Recipient::placeholder(r.id, r.status)) << c.what;
            }
        }
        EXPECT_EQ(names, c.names) << c.what;
    }

    // An old-version profile, saved again, is sealed anew to its designation.
    transport = std::make_shared<MemoryRecipientsTransport>();
    // Made after the transport was replaced; the repositories of the loop still hold their own.
    const auto repo = repository();
    const std::int64_t oldId = await(repo->add(profileOf(QStringLiteral("Bea"), QString()))).id;
    record(0).piiData = sealV1(0, QStringLiteral("Bea"));
    // Replacing adds a new designation and revokes the old one. The new one is sealed in the
    // current form, so saving is what moves an old profile to version two.
    await(repo->replace(oldId, profileOf(QStringLiteral("Bea Lee"), QString())));
    ASSERT_EQ(transport->designations.size(), 1);
    EXPECT_EQ(record(0).piiData.front(), '\x02');
    const QList<Recipient> listed = await(repo->list());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, QStringLiteral("Bea Lee"));
}

TEST_F(RepositoryTest, TheSameAddressInAnotherCaseIsADuplicateAndAnEmptyOneIsNeverChecked)
{
    const auto repo = repository();
    await(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
    // Remembered so that the refused addition can be shown to have stored nothing.
    const int stored = transport->designations.size();
    EXPECT_EQ(failureOf(repo->add(profileOf(QStringLiteral("Ann again"), QStringLiteral(" ANN@example.COM ")))),
              QStringLiteral("DuplicateRecipientException"));
    EXPECT_EQ(transport->designations.size(), stored);

    // Two recipients without an address: no listing asked, both added.
    transport->listRequests = 0;
    await(repo->add(profileOf(QStringLiteral("Bea"), QStringLiteral("   "))));
    await(repo->add(profileOf(QStringLiteral("Cal"), QString())));
    // Without an address there is nothing to compare, so the pages are not even asked for. This
    // also keeps two recipients without an address from being taken for one.
    EXPECT_EQ(transport->listRequests, 0);
    EXPECT_EQ(transport->designations.size(), stored + 2);
    // The service is sent an empty hash, by which it can tell that there is no address to invite.
    EXPECT_EQ(transport->designations.last().record.emailHash, QString());
}

// The order of the steps is the point: adding comes first, so whatever fails, at least one version
// of the recipient remains.
TEST_F(RepositoryTest, AReplacementAddsFirstThenRevokesAndNeverLosesTheEditedRecipient)
{
    struct Case {
        const char* what;
        // Runs after the old designation was stored and before the replacement, and may set the
        // transport to fail or remove the old record.
        std::function<void(MemoryRecipientsTransport&, std::int64_t oldId)> arrange;
        QString failure;         // "none" when the replacement succeeds
        QStringList namesAfter;  // as the owner then lists them
        int deletes;             // delete requests sent
    };
    const QString address = QStringLiteral("ann@example.com");
    // After a failed addition no deletion is sent, and Ann stays. After a failed deletion both
    // versions exist, and the exception says that the replacement was partial. A designation
    // already gone is what the deletion wanted, so it counts as success. If the addition answers
    // with the old id, deleting that id would remove the only copy, so none is sent.
    const Case cases[] = {
        {"the same address is no duplicate of the designation it replaces", {}, QStringLiteral("none"),
         {QStringLiteral("Ann Lee")}, 1},
        {"a failed addition revokes nothing", [](MemoryRecipientsTransport& t, std::int64_t) { t.failAdds = true; },
         QStringLiteral("RecipientsTransportException: adding failed"), {QStringLiteral("Ann")}, 0},
        {"an old designation already gone counts as revoked",
         [](MemoryRecipientsTransport& t, std::int64_t oldId) { t.designations.removeIf([&](const auto& s) { return s.record.id == oldId; }); },
         QStringLiteral("none"), {QStringLiteral("Ann Lee")}, 1},
        {"a failed revoke leaves both and says so", [](MemoryRecipientsTransport& t, std::int64_t) { t.failDeletes = true; },
         QStringLiteral("RecipientReplacePartialException: RecipientsTransportException: deleting failed"),
         {QStringLiteral("Ann"), QStringLiteral("Ann Lee")}, 1},
        {"an answer naming the old designation revokes nothing",
         [](MemoryRecipientsTransport& t, std::int64_t oldId) { t.addAnswersId = oldId; }, QStringLiteral("none"),
         {QStringLiteral("Ann")}, 0},
    };
    for (const Case& c : cases) {
        transport = std::make_shared<MemoryRecipientsTransport>();
        const auto repo = repository();
        const std::int64_t oldId = await(repo->add(profileOf(QStringLiteral("Ann"), address))).id;
        // A second recipient who has to come through each replacement untouched; she is left out
        // when names are compared.
        await(repo->add(profileOf(QStringLiteral("Bea"), QStringLiteral("bea@example.com"))));
        // The first case has no function, and calling an empty std::function would throw.
        if (c.arrange)
            c.arrange(*transport, oldId);
        // The new address equals the old one apart from blanks and case, so the duplicate check
        // must pass over the designation being replaced.
        EXPECT_EQ(failureOf(repo->replace(oldId, profileOf(QStringLiteral("Ann Lee"), QStringLiteral(" ANN@example.com")))),
                  c.failure)
            << c.what;
        // The settings are cleared so that they cannot disturb what follows; the listing should
        // show only what the replacement left behind.
        transport->failDeletes = false;
        transport->addAnswersId.reset();
        QStringList names;
        for (const Recipient& r : await(repo->list()))
            if (r.name != QStringLiteral("Bea"))
                names.append(r.name);
        EXPECT_EQ(names, c.namesAfter) << c.what;
        // Counts the requests sent, including one that failed or found nothing.
        EXPECT_EQ(transport->deleteRequests, c.deletes) << c.what;
    }

    // Another designation's address is still a duplicate.
    transport = std::make_shared<MemoryRecipientsTransport>();
    const auto repo = repository();
    const std::int64_t annId = await(repo->add(profileOf(QStringLiteral("Ann"), address))).id;
    await(repo->add(profileOf(QStringLiteral("Bea"), QStringLiteral("bea@example.com"))));
    // Only the designation being replaced is exempt from the check. Bea's address is refused, and
    // as this happens before anything is deleted, Ann keeps her record.
    EXPECT_EQ(failureOf(repo->replace(annId, profileOf(QStringLiteral("Ann"), QStringLiteral("BEA@example.com")))),
              QStringLiteral("DuplicateRecipientException"));
    EXPECT_EQ(transport->deleteRequests, 0);
}

TEST_F(RepositoryTest, AHashThatCannotRunEndsAddBeforeAnythingIsSent)
{
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. Without
    // it the exception would come out of the call itself and not out of the awaited task.
    const auto repo = repository(0, [](QString) -> QCoro::Task<QString> {
        throw EmailHashUnavailableException(QStringLiteral("no hash here"));
        co_return QString();
    });
    EXPECT_EQ(failureOf(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com")))),
              QStringLiteral("EmailHashUnavailableException: no hash here"));
    // The hash is needed for the duplicate check and for the addition, so it is computed before
    // the first request. If it cannot run, nothing about the recipient leaves the device.
    EXPECT_EQ(transport->requests, 0);
}

TEST_F(RepositoryTest, ResendingGoesOutWithTheCachedProfileOfTheLastList)
{
    const auto repo = repository();
    // An id that is not in the cache is refused locally, without asking the service.
    EXPECT_EQ(failureOf(repo->resendInvite(9)), QStringLiteral("RecipientsTransportException: designation 9 not found"));
    EXPECT_EQ(transport->requests, 0);

    // Adding does not fill the cache. Only a list does, as the next check shows.
    const AddRecipientResult added = await(repo->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
    // Not listed yet by this repository.
    EXPECT_EQ(failureOf(repo->resendInvite(added.id)),
              QStringLiteral("RecipientsTransportException: designation %1 not found").arg(added.id));
    await(repo->list());
    // Revoked since the list: the invitation still goes out.
    await(repo->revoke(added.id));
    // The service no longer has the designation, so the invitation below can only be built from
    // the cache.
    EXPECT_TRUE(transport->designations.isEmpty());
    await(repo->resendInvite(added.id));
    ASSERT_EQ(transport->invitations.size(), 1);
    EXPECT_EQ(transport->invitations[0].first, added.id);
    // The invitation carries the profile's bytes, not just the id.
    EXPECT_FALSE(transport->invitations[0].second.isEmpty());

    // A failed list keeps the cache.
    transport->failLists = true;
    // A failed list must not clear what the last good one left, or every resend would fail until
    // the service is back.
    EXPECT_NE(failureOf(repo->list()), QStringLiteral("none"));
    await(repo->resendInvite(added.id));
    EXPECT_EQ(transport->invitations.size(), 2);
}

TEST_F(RepositoryTest, WhenListsOverlapTheNewestResultWins)
{
    const auto repo = repository();
    const std::int64_t first = addJunk(owner(0).userId);
    // From here each listing waits at a gate of its own in transport->held, in the order of the
    // calls, until the test opens it.
    transport->holdLists = true;
    std::optional<QList<Recipient>> older, newer;
    // The lambda is named because its capture lives in the lambda object, not in the coroutine. It
    // has to outlive both tasks.
    auto run = [&repo](std::optional<QList<Recipient>>& into) -> QCoro::Task<void> { into = co_await repo->list(); };
    QCoro::Task<void> olderTask = run(older);
    QCoro::Task<void> newerTask = run(newer);
    // Both requests must be waiting before one is opened, or the order of completion would not be
    // under control.
    ASSERT_TRUE(test::waitUntil([&] { return transport->held.size() == 2; }));
    // The newer call completes first, seeing both designations.
    const std::int64_t second = addJunk(owner(0).userId);
    // The second gate first. The records are read when a gate opens, not when the call was made,
    // so this listing sees both designations.
    transport->held[1]->open();
    ASSERT_TRUE(test::waitUntil([&] { return newer.has_value(); }));
    EXPECT_EQ(newer->size(), 2);
    // The older one completes after the second designation went.
    transport->designations.removeLast();
    transport->held[0]->open();
    ASSERT_TRUE(test::waitUntil([&] { return older.has_value(); }));
    // The older call still gets its own answer; it is only kept from replacing the cache.
    EXPECT_EQ(older->size(), 1);
    // The cache is the newer call's.
    transport->holdLists = false;
    // This is the decisive check: the second designation is missing from the older result, so
    // resending it works only if the cache was not overwritten by the call that finished last.
    await(repo->resendInvite(second));
    await(repo->resendInvite(first));
    EXPECT_EQ(transport->invitations.size(), 2);
}

namespace {

// Runs the app's scope with a transport in memory behind it, so that sessions can be locked,
// unlocked and changed without any service.
class RecipientsProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope = std::make_unique<test::TestScope>(QHash<QString, PreferenceStore::Value>{},
                                                  [](AppScopeOptions& o) { o.coreLib = test::realCore(); });
        // The seam has to be in place before anything asks for the recipients feature. It is
        // handed out by reference, so it must live as long as the scope.
        scope->scope->registry().provide<RecipientsTransportSeam>([this]() -> RecipientsTransportSeam& { return seam; });
    }
    AppScope& app() { return *scope->scope; }
    RecipientsScope& recipients() { return app().feature<RecipientsScope>(); }
    // Opens a session directly with ready-made keys, without a sign-in. Called during a session,
    // it changes to the other owner.
    void unlock(int which)
    {
        app().feature<SessionScope>().session().unlock(owner(which).userId, QStringLiteral("token"), owner(which).keys);
    }
    QStringList listedNames()
    {
        RecipientsList& list = recipients().recipientsList();
        // Asking for the value starts the load if there is none yet, so the wait covers it.
        EXPECT_TRUE(test::waitUntil([&] { return !list.value().isLoading(); }));
        QStringList names;
        // An error and an earlier list can be there together, so the names are read whenever there
        // is a value, and an error is checked separately.
        if (list.value().hasValue())
            for (const Recipient& r : list.value().value())
                names.append(r.name);
        return names;
    }

    std::shared_ptr<MemoryRecipientsTransport> transport = std::make_shared<MemoryRecipientsTransport>();
    RecipientsTransportSeam seam{transport};
    // Declared last and so destroyed first, before the seam and transport it refers to.
    std::unique_ptr<test::TestScope> scope;
};

} // namespace

TEST_F(RecipientsProvidersTest, LockedThereIsNoRepositoryAndTheListFailsAsLocked)
{
    EXPECT_EQ(recipients().recipientsRepository(), nullptr);
    const AsyncValue<QList<Recipient>>& value = recipients().recipientsList().read();
    EXPECT_TRUE(value.hasError());
    EXPECT_EQ(value.errorText(), exceptionText(VaultLockedException()));
    // The locked state is noticed in the app, so no request is sent that could only be refused.
    EXPECT_EQ(transport->requests, 0);
}

TEST_F(RecipientsProvidersTest, EachSessionHasItsRepositoryAndTheListFollowsIt)
{
    // Read while still locked, so the list starts out holding the locked failure and has to notice
    // the new session by itself.
    recipients().recipientsList().read();
    unlock(0);
    const auto first = recipients().recipientsRepository();
    ASSERT_NE(first, nullptr);
    // Loads and keeps the empty list; the next steps depend on that being remembered.
    EXPECT_EQ(listedNames(), QStringList());
    await(first->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
    // Kept until invalidated.
    EXPECT_EQ(listedNames(), QStringList());
    // Adding through the repository does not refresh the list. Whoever adds must invalidate it to
    // see the change.
    recipients().recipientsList().invalidate();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Ann")});

    // Changes owner without signing out in between. Ann must not stay on view for the second
    // owner, even for lack of an invalidation.
    unlock(1);
    EXPECT_NE(recipients().recipientsRepository(), first);
    EXPECT_EQ(listedNames(), QStringList());
    app().feature<SessionScope>().session().signOut();
    EXPECT_EQ(recipients().recipientsRepository(), nullptr);
    EXPECT_EQ(recipients().recipientsList().value().errorText(), exceptionText(VaultLockedException()));
}

TEST_F(RecipientsProvidersTest, WhenLoadsOverlapTheListShowsTheNewestAndAFailureKeepsTheLastList)
{
    unlock(0);
    // The addition comes before the listings are held: its duplicate check asks for a listing too
    // and would wait forever.
    await(recipients().recipientsRepository()->add(profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))));
    RecipientsList& list = recipients().recipientsList();
    transport->holdLists = true;
    list.read();
    // Starts a second load while the first is still waiting at its gate.
    list.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return transport->held.size() == 2; }));
    transport->held[1]->open();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Ann")});
    // Emptied before the older load goes on, so its result would differ visibly from the one
    // already shown.
    transport->designations.clear();
    transport->held[0]->open();
    // Gives the late result the chance to arrive. Without this the check below could pass merely
    // because nothing had happened yet.
    test::drainEvents();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Ann")});

    transport->holdLists = false;
    transport->failLists = true;
    list.invalidate();
    EXPECT_TRUE(test::waitUntil([&] { return list.value().hasError(); }));
    // After the failure the error and the last good list are both available, so a view can report
    // the one and still show the other.
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Ann")});
}

TEST_F(RecipientsProvidersTest, NothingPersonalReachesALogLine)
{
    // Set up before the session is opened, so its messages are captured as well.
    test::LoggedMessages logged;
    unlock(0);
    const auto repo = recipients().recipientsRepository();
    await(repo->add(profileOf(QStringLiteral("Ann Secret"), QStringLiteral("ann.secret@example.com"))));
    // The refused duplicate is included because an error path is where an address or its hash
    // could easily end up in a message.
    EXPECT_EQ(failureOf(repo->add(profileOf(QStringLiteral("Ann Secret"), QStringLiteral("ann.secret@example.com")))),
              QStringLiteral("DuplicateRecipientException"));
    recipients().recipientsList().read();
    listedNames();
    // The failing listing covers another error path, once the records have been opened.
    transport->failLists = true;
    recipients().recipientsList().invalidate();
    EXPECT_TRUE(test::waitUntil([&] { return recipients().recipientsList().value().hasError(); }));
    // The hash counts as personal too: whoever knows an address can compute it and compare.
    const QString hash = recipientEmailHash(QStringLiteral("ann.secret@example.com"));
    for (const QString& line : logged.startingWith(QString())) {
        // "Secret" occurs in both the name and the address, so ignoring case finds either of them.
        EXPECT_FALSE(line.contains(QStringLiteral("Secret"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(hash)) << line.toStdString();
    }
}

// What the business vault may copy: the opened recipients as personal
// records; nothing while locked, a placeholder never, nothing when the
// listing fails.
TEST_F(RecipientsProvidersTest, PersonalRecipientsAreTheOpenedOnesOfTheSession)
{
    const auto personal = [&] { return await(recipients().personalRecipients()); };
    EXPECT_TRUE(personal().isEmpty());
    // Locked, the answer is empty without a single request and without an exception.
    EXPECT_EQ(transport->requests, 0);

    unlock(0);
    RecipientProfile ann = profileOf(QStringLiteral("Ann"), QStringLiteral("ann@example.com"));
    ann.relationship = QStringLiteral("Sister");
    // Not the default language, so it shows that the value is carried over and not filled in.
    ann.preferredLanguage = QStringLiteral("French");
    await(recipients().recipientsRepository()->add(ann));
    await(recipients().recipientsRepository()->add(profileOf(QStringLiteral("Bea"), QStringLiteral("bea@example.com"))));
    RecipientRecord& bea = transport->designations[1].record;
    // One flipped bit makes Bea a placeholder. She must be left out altogether, since a copied
    // record without a name would be useless.
    bea.piiData[bea.piiData.size() - 1] = char(bea.piiData.back() ^ 1);

    const QList<DemoRecipient> records = personal();
    ASSERT_EQ(records.size(), 1);
    const DemoRecipient& r = records.first();
    // The prefix and the designation's number together make a text id.
    EXPECT_EQ(r.id, QStringLiteral("repo-") + QString::number(transport->designations[0].record.id));
    EXPECT_EQ(r.scope, QStringLiteral("personal"));
    EXPECT_EQ(r.name, QStringLiteral("Ann"));
    EXPECT_EQ(r.email, QStringLiteral("ann@example.com"));
    EXPECT_EQ(r.relationship, QStringLiteral("Sister"));
    EXPECT_EQ(r.preferredLanguage, QStringLiteral("French"));
    // What the profile does not hold stays absent instead of becoming an empty text.
    EXPECT_FALSE(r.phone);
    EXPECT_FALSE(r.notes);
    EXPECT_FALSE(r.company);
    EXPECT_FALSE(r.metadata);
    EXPECT_TRUE(r.deliverySections.isEmpty());
    EXPECT_TRUE(r.createdAt.isEmpty());

    transport->failLists = true;
    // A failed listing gives an empty result here, although the repository's own list() throws for
    // it.
    EXPECT_TRUE(personal().isEmpty());
}
