/*
 * Keeps each owner's designations and the invitations by which a recipient accepts one in SQLite,
 * and answers requests on them with a status and a JSON body. The read functions turn a body or a
 * query into a typed request or the message of a 400, and the service methods act on the result.
 * The four owner methods first take m_mutex and count the request in the owner's rate window;
 * accept locks once its body is read and counts nothing. An invitation goes to the outbox after
 * its transaction commits, so a printed token is one that was stored. Time is the caller's: `now`,
 * in seconds, settles both the rate window and expiry.
 */
#include "inheritor_service.h"

#include "sqlite_statement.h"
#include "tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <iostream>

namespace tav::services {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

AuthAnswer refusal(int status, const std::string& message) { return AuthAnswer{status, ordered_json{{"message", message}}}; }

// "0x" and an even number of hexadecimal digits (either case).
bool isHexBytes(const std::string& text)
{
    // rfind from position 0 tests just the start of the text. The prefix has two characters, so an
    // even total means whole bytes: "0xab1" has five and is refused, while "0x" alone passes as
    // zero bytes.
    if (text.rfind("0x", 0) != 0 || text.size() % 2 != 0)
        return false;
    return text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

std::optional<json> objectOf(const std::string& body)
{
    // Without exceptions a syntax error gives a discarded value, which is no object; broken JSON,
    // an empty body and a JSON array therefore all end as nothing.
    json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

// A string member; nothing when missing or of another kind.
std::optional<std::string> stringMember(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Digits only, and few enough to be an integer; nothing otherwise.
std::optional<std::int64_t> decimal(const std::string& text)
{
    // Fifteen digits stay far below the 64-bit limit, so stoll cannot throw, and the offset that
    // list computes, under 10^15 times 200, cannot overflow. Leading zeros are taken and a sign is
    // not: "007" gives 7, "-1" gives nothing.
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

std::string invitationToken()
{
    std::string bytes(32, '\0');
    // RAND_bytes returns 1 on success. Any other result throws, so the zero-filled buffer is not
    // turned into a token.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("inheritor: no random bytes");
    return base64Url(bytes);
}

// What an invitation is stored and found by: the SHA-256 of its token, in
// lower-case hex.
std::string tokenHash(const std::string& token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("inheritor: cannot hash a token");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Two digits a byte, the high half first: 0x3f becomes "3f". SHA-256 fills 32 bytes of the
    // buffer, so a hash is 64 characters long.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

// Used for a new file and for the conversion below, so both end with the same columns. It has no
// IF NOT EXISTS because both uses run when no table has this name.
constexpr const char* kInvitations = "CREATE TABLE inheritor_invitations (token_hash TEXT PRIMARY KEY,"
                                     " designation_id INTEGER NOT NULL, expires_at INTEGER NOT NULL,"
                                     " used INTEGER NOT NULL DEFAULT 0)";

// Invitations stored by their token, as files of an earlier version hold
// them, are stored by its hash instead; the old table is overwritten as it is
// dropped (secure_delete is on).
void hashStoredTokens(sqlite3* db)
{
    if (!Statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'inheritor_invitations'").step()) {
        execute(db, kInvitations);
        return;
    }
    // A table without a token column holds hashes already, so opening a converted file again
    // changes nothing.
    if (!Statement(db, "SELECT 1 FROM pragma_table_info('inheritor_invitations') WHERE name = 'token'").step())
        return;
    // Rename, creation, copy and drop take effect together at the commit, so a file is not left
    // with its invitations split between two tables.
    Transaction transaction(db);
    execute(db, "ALTER TABLE inheritor_invitations RENAME TO inheritor_invitations_by_token");
    execute(db, kInvitations);
    Statement stored(db, "SELECT token, designation_id, expires_at, used FROM inheritor_invitations_by_token");
    // Expiry and used mark are carried over with the hash. A token handed out before the
    // conversion still works, because accept hashes what it receives before looking it up.
    while (stored.step()) {
        Statement(db, "INSERT INTO inheritor_invitations (token_hash, designation_id, expires_at, used) VALUES (?1, ?2, ?3, ?4)")
            .text(1, tokenHash(stored.column(0)))
            .integer(2, stored.columnInt(1))
            .integer(3, stored.columnInt(2))
            .integer(4, stored.columnInt(3))
            .step();
    }
    // The select has run to its end by now; SQLite refuses to drop a table that a statement is
    // still reading.
    execute(db, "DROP TABLE inheritor_invitations_by_token");
    transaction.commit();
}

} // namespace

InheritorRead<AddInheritorRequest> readAddInheritor(const std::string& body)
{
    const std::optional<json> object = objectOf(body);
    if (!object)
        return std::string("expected a JSON object");
    AddInheritorRequest request;
    // Pairs each key with the field it fills. The size check and the loop both go by this table.
    const std::pair<const char*, std::string*> members[] = {{"vault_owner_id", &request.ownerId},
                                                            {"email", &request.email},
                                                            {"email_hash", &request.emailHash},
                                                            {"pii_data", &request.piiData}};
    // The count refuses extra members and the loop refuses absent ones, so together they accept
    // exactly these four: a fifth member fails here, and four members with one misspelt fail in
    // the loop.
    if (object->size() != std::size(members))
        return std::string("expected exactly vault_owner_id, email, email_hash and pii_data");
    for (const auto& [key, field] : members) {
        std::optional<std::string> value = stringMember(*object, key);
        if (!value)
            return std::string(key) + " is missing or not a string";
        *field = std::move(*value);
    }
    if (!isHexBytes(request.email))
        return std::string("email is not \"0x\" and hexadecimal bytes");
    // A size of 2 is the prefix alone. An empty profile is refused here, while an empty e-mail,
    // "0x", has passed the check above.
    if (!isHexBytes(request.piiData) || request.piiData.size() == 2)
        return std::string("pii_data is not \"0x\" and hexadecimal bytes");
    // An empty hash is valid and stands for a recipient without an address; addInheritor and
    // invite both go by it.
    if (request.emailHash.size() > 128)
        return std::string("email_hash is longer than 128 characters");
    return request;
}

InheritorRead<InviteRequest> readInvite(const std::string& body)
{
    const std::optional<json> object = objectOf(body);
    if (!object)
        return std::string("expected a JSON object");
    const auto id = object->find("vault_inheritor_id");
    // An unsigned value above INT64_MAX would turn negative when read as a signed one, so it is
    // refused first. A negative id passes and later matches no row, since the table's ids start at
    // 1.
    if (id == object->end() || !id->is_number_integer() || (id->is_number_unsigned() && id->get<std::uint64_t>() > INT64_MAX))
        return std::string("vault_inheritor_id is missing or not an integer");
    std::optional<std::string> pii = stringMember(*object, "pii_data");
    if (!pii || !isHexBytes(*pii) || pii->size() == 2)
        return std::string("pii_data is not \"0x\" and hexadecimal bytes");
    return InviteRequest{id->get<std::int64_t>(), std::move(*pii)};
}

InheritorRead<AcceptRequest> readAcceptInvitation(const std::string& body)
{
    const std::optional<json> object = objectOf(body);
    if (!object)
        return std::string("expected a JSON object");
    // Other members are ignored here, unlike in readAddInheritor, which refuses them.
    std::optional<std::string> token = stringMember(*object, "token");
    std::optional<std::string> inheritor = stringMember(*object, "inheritor_id");
    if (!token || !inheritor)
        return std::string("token and inheritor_id must be strings");
    if (inheritor->empty() || inheritor->size() > 256)
        return std::string("inheritor_id must hold 1 to 256 characters");
    return AcceptRequest{std::move(*token), std::move(*inheritor)};
}

InheritorRead<PageRequest> readPageRequest(const std::optional<std::string>& page, const std::optional<std::string>& pageSize)
{
    // A missing parameter and one that is not a number both end as nothing, so there is no default
    // page: a request has to give both values. page=0 and pageSize=201 are refused below.
    const std::optional<std::int64_t> number = page ? decimal(*page) : std::nullopt;
    const std::optional<std::int64_t> size = pageSize ? decimal(*pageSize) : std::nullopt;
    if (!number || *number < 1)
        return std::string("page must be an integer of at least 1");
    if (!size || *size < 1 || *size > 200)
        return std::string("pageSize must be an integer from 1 to 200");
    return PageRequest{*number, *size};
}

InheritorService::InheritorService(const std::string& databasePath, InheritorLimits limits)
    : m_db(openDatabase(databasePath, "inheritor")), m_limits(limits)
{
    // The destructor does not run for an object whose constructor throws, so the connection is
    // closed here before the error goes on.
    try {
        // SQLite keeps this setting per connection, so it is made at each open, and before the
        // conversion, whose dropped rows it has to cover.
        execute(m_db, "PRAGMA secure_delete = ON");
        // AUTOINCREMENT keeps the id of a deleted designation from being given to a later one.
        // inheritor_id stays NULL until accept fills it, and invite reads NULL as not yet
        // accepted.
        execute(m_db, "CREATE TABLE IF NOT EXISTS inheritor_designations (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " owner TEXT NOT NULL, email TEXT NOT NULL, email_hash TEXT NOT NULL, pii_data TEXT NOT NULL,"
                      " inheritor_id TEXT)");
        hashStoredTokens(m_db);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

InheritorService::~InheritorService() { sqlite3_close(m_db); }

// Keeps the times of the accepted requests, oldest first, and needs m_mutex held. With a window of
// 60 and now = 100, times up to 40 leave and 41 stays. A refused request is not recorded, so an
// owner who keeps trying is let in once an old time leaves. A limit of 0 refuses them all.
bool InheritorService::countRequest(const std::string& user, std::int64_t now)
{
    std::deque<std::int64_t>& times = m_requests[user];
    while (!times.empty() && times.front() <= now - m_settings.rateWindowSeconds)
        times.pop_front();
    if (static_cast<std::int64_t>(times.size()) >= m_settings.rateLimit)
        return false;
    times.push_back(now);
    return true;
}

std::string InheritorService::storeInvitation(std::int64_t designationId, std::int64_t now)
{
    const std::string token = invitationToken();
    // Earlier invitations go first, used ones included, so a designation has at most one row here
    // and an older token answers 404 in accept.
    Statement(m_db, "DELETE FROM inheritor_invitations WHERE designation_id = ?1").integer(1, designationId).step();
    // The table gets the hash; the token itself leaves through the return value. `used` takes its
    // default of 0. With a lifetime of 0 the invitation has expired at once, because accept
    // compares with <=.
    Statement(m_db, "INSERT INTO inheritor_invitations (token_hash, designation_id, expires_at) VALUES (?1, ?2, ?3)")
        .text(1, tokenHash(token))
        .integer(2, designationId)
        .integer(3, now + m_settings.invitationTtlSeconds)
        .step();
    return token;
}

void InheritorService::send(std::int64_t designationId, const std::string& token)
{
    m_outbox.push_back(ordered_json{{"designation_id", designationId}, {"token", token}});
    // endl flushes, so a program reading this output through a pipe gets the line at once.
    std::cout << "[outbox] invitation for designation " << designationId << ": " << token << std::endl;
}

// A macro because the lock it declares must live until the calling method ends, and because the
// refusal must return from that method. The body is read afterwards, so a malformed request uses
// up the window too.
#define TAV_COUNT_REQUEST(user, now)                                                                                   \
    std::lock_guard lock(m_mutex);                                                                                     \
    if (!countRequest(user, now))                                                                                      \
        return refusal(429, "too many requests; wait a moment");

AuthAnswer InheritorService::addInheritor(const std::string& user, const std::string& body, std::int64_t now)
{
    TAV_COUNT_REQUEST(user, now)
    const auto read = readAddInheritor(body);
    if (const auto* problem = std::get_if<std::string>(&read))
        return refusal(400, *problem);
    const AddInheritorRequest& request = std::get<AddInheritorRequest>(read);
    // The comparison is exact: for the user "ab", "0xab" is accepted and "0xAB" is not.
    if (request.ownerId != "0x" + user)
        return refusal(403, "vault_owner_id is not the token's owner");
    Transaction transaction(m_db);
    // Sums the profiles in bytes: without the "0x", two digits make one, so "0xabcd" counts 2. MAX
    // covers a text shorter than the prefix, which replacePiiData can store, and COALESCE turns
    // the NULL sum of an owner without rows into 0.
    Statement held(m_db, "SELECT COUNT(*), COALESCE(SUM(MAX(LENGTH(pii_data) - 2, 0) / 2), 0)"
                         " FROM inheritor_designations WHERE owner = ?1");
    held.text(1, user).step();
    if (held.columnInt(0) >= m_limits.maxDesignations)
        return refusal(413, "an owner holds at most " + std::to_string(m_limits.maxDesignations) + " designations");
    const auto piiBytes = static_cast<std::int64_t>(request.piiData.size() - 2) / 2;
    // Filling the limit exactly is allowed: with a limit of 100 and 60 held, 40 more bytes pass
    // and 41 do not.
    if (held.columnInt(1) + piiBytes > m_limits.maxPiiBytes)
        return refusal(413, "an owner's sealed profiles hold at most " + std::to_string(m_limits.maxPiiBytes) + " bytes");
    Statement insert(m_db, "INSERT INTO inheritor_designations (owner, email, email_hash, pii_data) VALUES (?1, ?2, ?3, ?4)");
    insert.text(1, user).text(2, request.email).text(3, request.emailHash).text(4, request.piiData).step();
    // Read before storeInvitation, whose own insert would replace the connection's last row id.
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);
    // Without an address (the empty hash) nobody can receive an invitation:
    // the designation is kept and nobody is invited.
    const bool reachable = !request.emailHash.empty();
    const std::string token = reachable ? storeInvitation(id, now) : std::string();
    transaction.commit();
    if (reachable)
        send(id, token);
    return AuthAnswer{200, ordered_json{{"id", id}, {"isNewAdded", true}}};
}

AuthAnswer InheritorService::list(const std::string& user, const std::string& ownerId, const std::optional<std::string>& page,
                                  const std::optional<std::string>& pageSize, std::int64_t now)
{
    TAV_COUNT_REQUEST(user, now)
    if (ownerId != "0x" + user)
        return refusal(403, "the owner is not the token's owner");
    const auto read = readPageRequest(page, pageSize);
    if (const auto* problem = std::get_if<std::string>(&read))
        return refusal(400, *problem);
    const PageRequest& request = std::get<PageRequest>(read);
    Statement select(m_db, "SELECT id, pii_data, email, email_hash, inheritor_id FROM inheritor_designations"
                           " WHERE owner = ?1 ORDER BY id LIMIT ?2 OFFSET ?3");
    // Page 3 of size 50 skips 100 rows. The order by id keeps pages steady, and a page past the
    // end gives an empty array.
    select.text(1, user).integer(2, request.pageSize).integer(3, (request.page - 1) * request.pageSize);
    ordered_json data = ordered_json::array();
    while (select.step())
        data.push_back(ordered_json{{"id", select.columnInt(0)},
                                    {"pii_data", select.column(1)},
                                    {"email", select.column(2)},
                                    {"email_hash", select.column(3)},
                                    {"vault_owner_id", ownerId},
                                    {"owner_info", nullptr},
                                    {"inheritor_id", select.columnIsNull(4) ? ordered_json() : ordered_json(select.column(4))}});
    // Counts all the owner's designations, not those of the page, so a client can tell how many
    // pages there are.
    Statement count(m_db, "SELECT COUNT(*) FROM inheritor_designations WHERE owner = ?1");
    count.text(1, user).step();
    return AuthAnswer{200, ordered_json{{"data", std::move(data)}, {"total", count.columnInt(0)}}};
}

AuthAnswer InheritorService::invite(const std::string& user, const std::string& body, std::int64_t now)
{
    TAV_COUNT_REQUEST(user, now)
    const auto read = readInvite(body);
    if (const auto* problem = std::get_if<std::string>(&read))
        return refusal(400, *problem);
    const std::int64_t id = std::get<InviteRequest>(read).designationId;
    Transaction transaction(m_db);
    Statement select(m_db, "SELECT inheritor_id, email_hash FROM inheritor_designations WHERE id = ?1 AND owner = ?2");
    select.integer(1, id).text(2, user);
    // The select names the owner as well, so another owner's designation answers the same 404 as
    // an unknown id.
    if (!select.step())
        return refusal(404, "designation not found");
    // A fresh invitation after an acceptance would let a second recipient overwrite the first
    // one's inheritor_id.
    if (!select.columnIsNull(0))
        return refusal(409, "the recipient has accepted already");
    if (select.column(1).empty())
        return refusal(409, "the recipient has no address to invite");
    const std::string token = storeInvitation(id, now);
    transaction.commit();
    send(id, token);
    return AuthAnswer{200, ordered_json{{"id", id}}};
}

AuthAnswer InheritorService::remove(const std::string& user, const std::string& designationId, std::int64_t now)
{
    TAV_COUNT_REQUEST(user, now)
    const std::optional<std::int64_t> id = decimal(designationId);
    // An id that is not a number is answered as an unknown one, with 404 and not 400.
    if (!id)
        return refusal(404, "designation not found");
    Transaction transaction(m_db);
    Statement(m_db, "DELETE FROM inheritor_designations WHERE id = ?1 AND owner = ?2").integer(1, *id).text(2, user).step();
    // sqlite3_changes speaks of the latest finished change, so it has to be read before the next
    // delete runs.
    if (sqlite3_changes(m_db) == 0)
        return refusal(404, "designation not found");
    // The invitations table declares no foreign key, so its rows are removed by hand.
    Statement(m_db, "DELETE FROM inheritor_invitations WHERE designation_id = ?1").integer(1, *id).step();
    transaction.commit();
    return AuthAnswer{204, nullptr};
}

#undef TAV_COUNT_REQUEST

AuthAnswer InheritorService::accept(const std::string& body, std::int64_t now)
{
    const auto read = readAcceptInvitation(body);
    if (const auto* problem = std::get_if<std::string>(&read))
        return refusal(400, *problem);
    const AcceptRequest& request = std::get<AcceptRequest>(read);
    std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    const std::string hash = tokenHash(request.token);
    Statement select(m_db, "SELECT designation_id, expires_at, used FROM inheritor_invitations WHERE token_hash = ?1");
    select.text(1, hash);
    if (!select.step())
        return refusal(404, "unknown invitation");
    const std::int64_t id = select.columnInt(0);
    // Use is looked at before expiry, so a used invitation that has also run out answers 409, not
    // 410.
    if (select.columnInt(2) != 0)
        return refusal(409, "invitation already used");
    // The last second is excluded: an invitation with expires_at 1000 is refused at now = 1000.
    if (select.columnInt(1) <= now)
        return refusal(410, "invitation expired");
    // The acceptance and the used mark share the transaction, so an invitation is not spent
    // without its designation being filled, nor the other way round.
    Statement(m_db, "UPDATE inheritor_designations SET inheritor_id = ?1 WHERE id = ?2").text(1, request.inheritorId).integer(2, id).step();
    if (sqlite3_changes(m_db) == 0)
        return refusal(404, "designation not found");
    Statement(m_db, "UPDATE inheritor_invitations SET used = 1 WHERE token_hash = ?1").text(1, hash).step();
    transaction.commit();
    return AuthAnswer{200, ordered_json{{"id", id}}};
}

nlohmann::ordered_json InheritorService::outbox() const
{
    std::lock_guard lock(m_mutex);
    return m_outbox;
}

bool InheritorService::configure(const nlohmann::json& settings)
{
    if (!settings.is_object())
        return false;
    std::lock_guard lock(m_mutex);
    // Changes are gathered in a copy and stored at the end, so a bad rate_limit after a good
    // lifetime leaves the settings as they were. Absent members keep their value.
    InheritorSettings next = m_settings;
    const std::pair<const char*, std::int64_t*> seconds[] = {{"invitation_ttl_seconds", &next.invitationTtlSeconds},
                                                             {"rate_window_seconds", &next.rateWindowSeconds}};
    for (const auto& [key, field] : seconds) {
        if (!settings.contains(key))
            continue;
        // The upper bound, 3153600000 seconds, keeps now plus a lifetime far from overflow.
        if (!settings[key].is_number_integer() || settings[key].get<std::int64_t>() < 0
            || settings[key].get<std::int64_t>() > 100LL * 365 * 24 * 3600)
            return false;
        *field = settings[key].get<std::int64_t>();
    }
    if (settings.contains("rate_limit")) {
        const json& limit = settings["rate_limit"];
        if (!limit.is_number_integer() || limit.get<std::int64_t>() < 0 || limit.get<std::int64_t>() > 1'000'000)
            return false;
        next.rateLimit = limit.get<int>();
    }
    m_settings = next;
    return true;
}

bool InheritorService::replacePiiData(std::int64_t designationId, const std::string& piiData)
{
    std::lock_guard lock(m_mutex);
    // Neither the hexadecimal form nor the owner's limits are checked, so a test can store a text
    // that addInheritor would refuse.
    Statement(m_db, "UPDATE inheritor_designations SET pii_data = ?1 WHERE id = ?2").text(1, piiData).integer(2, designationId).step();
    return sqlite3_changes(m_db) > 0;
}

bool InheritorService::copyPiiData(std::int64_t fromId, std::int64_t toId)
{
    std::lock_guard lock(m_mutex);
    // Without the EXISTS, an unknown source would make the subselect NULL, which the NOT NULL
    // column rejects as an error; with it, no row changes and the answer is false.
    Statement(m_db, "UPDATE inheritor_designations SET pii_data = (SELECT pii_data FROM inheritor_designations WHERE id = ?1)"
                    " WHERE id = ?2 AND EXISTS (SELECT 1 FROM inheritor_designations WHERE id = ?1)")
        .integer(1, fromId)
        .integer(2, toId)
        .step();
    return sqlite3_changes(m_db) > 0;
}

void InheritorService::reset()
{
    std::lock_guard lock(m_mutex);
    // m_limits is set at construction and stays, as do the stored invitations with their expiry
    // times.
    m_settings = InheritorSettings{};
    m_requests.clear();
    m_outbox = ordered_json::array();
}

} // namespace tav::services
