/*
 * Registers owners and signs them in by having them sign a random challenge with their Ed25519
 * key. signup opens a session and puts a six-digit code in the outbox; signupVerify wants that
 * code and a signature before it writes the owner to SQLite. signin opens a session for a
 * registered key, and signinVerify trades a valid signature for a token from m_issueToken. Only
 * owners are kept in the database: sessions, request times, settings, two-factor marks and
 * outboxes live in memory under m_mutex. Requests are parsed before the lock is taken, and
 * refusals come back as a status with a message.
 */
#include "auth_service.h"

#include "sqlite_statement.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <iostream>
#include <regex>

namespace tav::services {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

AuthAnswer error(int status, const std::string& message) { return AuthAnswer{status, ordered_json{{"message", message}}}; }

// Bytes of a "0x" hexadecimal text; nothing for anything else.
std::optional<std::string> unhex(const json& value)
{
    if (!value.is_string())
        return std::nullopt;
    std::string text = value.get<std::string>();
    // The prefix may be left out: "0x0aff" and "0aff" give the same two bytes. "0X" is refused,
    // since X is no digit.
    if (text.rfind("0x", 0) == 0)
        text = text.substr(2);
    // Also keeps text[i + 1] below within the text. A bare "0x" passes and gives an empty string,
    // not nothing.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto digit = [](char c) {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "af" gives 10 * 16 + 15 = 175.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A missing key, text that is not hexadecimal and a wrong length all give nothing, so callers need
// a single check. The size is in bytes: 32 means 64 digits.
std::optional<std::string> sizedBytes(const json& body, const char* key, size_t size)
{
    // Must come first: operator[] on a const json object has no defined result for a missing key.
    if (!body.contains(key))
        return std::nullopt;
    auto bytes = unhex(body[key]);
    if (!bytes || bytes->size() != size)
        return std::nullopt;
    return bytes;
}

std::string randomBytes(size_t count)
{
    std::string bytes(count, '\0');
    // RAND_bytes returns 1 on success only. Throwing keeps the zero-filled buffer from being used
    // as a challenge or a code.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("auth: no random bytes");
    return bytes;
}

std::string sixDigitCode()
{
    // Eight bytes make a number so much larger than a million that the remainder below favours no
    // code noticeably.
    const std::string bytes = randomBytes(8);
    std::uint64_t n = 0;
    for (unsigned char c : bytes)
        n = (n << 8) | c;
    std::string code = std::to_string(n % 1'000'000);
    // Pads on the left: 42 becomes "000042".
    return std::string(6 - code.size(), '0') + code;
}

// The signature is over the message itself, here the raw challenge bytes and not their hexadecimal
// text. A key that OpenSSL does not accept counts as a failed check.
bool verifyEd25519(const std::string& publicKey, const std::string& message, const std::string& signature)
{
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size());
    if (!key)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing, and it works in this one-shot form
    // only. The comparison with 1 matters: errors may be negative, which would count as true.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

bool plausibleEmail(const std::string& email)
{
    static const std::regex form(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    return email.size() <= 254 && std::regex_match(email, form);
}

// Takes JSON integers only: 5 is accepted, 5.0 and "5" are not.
std::optional<std::int64_t> integer(const json& body, const char* key)
{
    if (!body.contains(key) || !body[key].is_number_integer())
        return std::nullopt;
    return body[key].get<std::int64_t>();
}

// A phone number as the owner typed it, trimmed of ASCII white space; nothing
// when blank, longer than 32 characters (code points) or without a digit.
std::optional<std::string> plausiblePhone(const json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string text = value.get<std::string>();
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::nullopt;
    // Some other character exists at this point, so the search from the end finds one. For "  +12
    // 3 " first is 2 and the last is 6, which gives the 5 characters "+12 3".
    const std::string phone = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
    std::size_t codePoints = 0;
    bool digit = false;
    for (unsigned char c : phone) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter counts once.
        if ((c & 0xC0) != 0x80)
            ++codePoints;
        digit = digit || (c >= '0' && c <= '9');
    }
    if (codePoints > 32 || !digit)
        return std::nullopt;
    return phone;
}

// Six ASCII digits without a leading zero: 100000 to 999999.
bool plausiblePhoneCode(const json& value)
{
    if (!value.is_string())
        return false;
    const std::string code = value.get<std::string>();
    // The size test comes first, so code[0] is not read from an empty string.
    if (code.size() != 6 || code[0] == '0')
        return false;
    for (char c : code)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Gives two digits a byte and no "0x"; callers add the prefix where an answer needs it. User ids
// are stored and compared in this form.
std::string lowerHex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 128 up give an index of 0 to 15: 175 gives 10 and 15, "af".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

AuthService::AuthService(const std::string& databasePath, IssueToken issueToken)
    : m_db(openDatabase(databasePath, "auth")), m_issueToken(std::move(issueToken))
{
    // The destructor does not run when a constructor throws, so the connection is closed here.
    try {
        execute(m_db, "CREATE TABLE IF NOT EXISTS owners (user_id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE,"
                      " x25519_pub BLOB NOT NULL, mlkem_pub BLOB NOT NULL, pii BLOB NOT NULL, registered_at INTEGER NOT NULL)");
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

AuthService::~AuthService() { sqlite3_close(m_db); }

// Counts the requests of a sliding window without recording the present one. The caller holds
// m_mutex. Times are appended as they come, so the oldest are at the front and dropping stops at
// the first that is still inside.
bool AuthService::belowLimit(const std::string& key, int limit, std::int64_t window, std::int64_t now)
{
    std::deque<std::int64_t>& times = m_requests[key];
    // A request exactly one window old no longer counts: with now 100 and window 60, time 40 is
    // dropped and 41 stays.
    while (!times.empty() && times.front() <= now - window)
        times.pop_front();
    return static_cast<int>(times.size()) < limit;
}

// Only admitted requests are recorded, so a caller who keeps trying while refused does not
// lengthen the wait. A limit of 0 refuses everything.
bool AuthService::withinLimit(const std::string& key, int limit, std::int64_t window, std::int64_t now)
{
    if (!belowLimit(key, limit, window, now))
        return false;
    m_requests[key].push_back(now);
    return true;
}

// Draws again until the id is neither 0 nor in use by a sign-up or a sign-in. The caller must hold
// m_mutex until the session is stored, or two calls could settle on the same id.
std::int64_t AuthService::newSessionId() const
{
    for (;;) {
        const std::string bytes = randomBytes(8);
        std::uint64_t n = 0;
        for (unsigned char c : bytes)
            n = (n << 8) | c;
        // Within the integers a JSON reader that keeps numbers as doubles holds exactly.
        const auto id = static_cast<std::int64_t>(n & ((std::uint64_t{1} << 53) - 1));
        if (id != 0 && m_signups.count(id) == 0 && m_signins.count(id) == 0)
            return id;
    }
}

// One match on either column is enough, as the table allows neither the key nor the e-mail twice.
bool AuthService::isRegistered(const std::string& userId, const std::string& email)
{
    Statement s(m_db, "SELECT 1 FROM owners WHERE user_id = ?1 OR email = ?2");
    s.text(1, userId).text(2, email);
    return s.step();
}

AuthAnswer AuthService::signup(const std::string& text, std::int64_t now)
{
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // ends in the 400 below.
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object() || !body.contains("email") || !body["email"].is_string())
        return error(400, "expected an e-mail");
    const std::string email = body["email"].get<std::string>();
    const auto userKey = sizedBytes(body, "user_id", 32);
    const auto x25519 = sizedBytes(body, "x25519_pub", 32);
    const auto mlkem = sizedBytes(body, "mlkem_pub", 1568);
    const bool owner = body.contains("user_type") && body["user_type"] == "OWNER";
    const bool hasPii = body.contains("data") && body["data"].is_object() && body["data"].contains("pii");
    const auto pii = hasPii ? unhex(body["data"]["pii"]) : std::nullopt;
    // pii may have any length, even none; the three keys must have their exact sizes.
    if (!plausibleEmail(email) || !userKey || !x25519 || !mlkem || !owner || !pii)
        return error(400, "malformed sign-up");
    // Made from the bytes, so the same key sent in upper or lower case, with or without "0x",
    // gives one id.
    const std::string userId = lowerHex(*userKey);

    std::lock_guard lock(m_mutex);
    // The key and the address are counted separately, so changing one of them does not get round
    // the limit on the other. When the key is over its limit, the address is not charged.
    if (!withinLimit("signup:" + userId, m_settings.signupLimit, m_settings.rateWindowSeconds, now)
        || !withinLimit("signup:" + email, m_settings.signupLimit, m_settings.rateWindowSeconds, now))
        return error(429, "too many sign-ups, try again later");
    // Comes before the code limit so that a request for a registered address uses up none of its
    // codes.
    if (isRegistered(userId, email))
        return error(409, "e-mail or key already registered");
    if (!withinLimit("codes:" + email, m_settings.codesPerAddress, m_settings.addressWindowSeconds, now))
        return error(429, "too many codes sent to this address, try again later");
    // A new sign-up supersedes any pending one of the same e-mail or key, so a
    // sign-up started by someone else cannot hold an address from its owner;
    // the code of a superseded sign-up completes nothing.
    for (auto it = m_signups.begin(); it != m_signups.end();)
        it = !it->second.done && (it->second.email == email || it->second.userId == userId) ? m_signups.erase(it)
                                                                                             : std::next(it);
    SignupSession session;
    session.email = email;
    session.userId = userId;
    session.x25519 = *x25519;
    session.mlkem = *mlkem;
    session.pii = *pii;
    session.challenge = randomBytes(32);
    session.code = sixDigitCode();
    session.startedAt = now;
    // Called after the superseded sessions are gone and under the same lock that covers the
    // emplace below.
    const std::int64_t id = newSessionId();
    // The code reaches its reader through this list, which outbox() returns, and the console line
    // below. It is not part of the answer to the client.
    m_outbox.push_back(ordered_json{{"email", email}, {"code", session.code}, {"session_id", id}});
    std::cout << "[outbox] code " << session.code << " for " << email << std::endl;
    // Copied first, because the session is moved into the map before the answer is built.
    const std::string challenge = session.challenge;
    m_signups.emplace(id, std::move(session));
    return AuthAnswer{200, ordered_json{{"session_id", id}, {"challenge", "0x" + lowerHex(challenge)}}};
}

// The checks run from session to code to signature, and the owner is written only when all have
// passed. Of the failures, only a wrong code is counted; the others leave the session as it was.
AuthAnswer AuthService::signupVerify(const std::string& text, std::int64_t now)
{
    const json body = json::parse(text, nullptr, false);
    const auto id = body.is_object() ? integer(body, "session_id") : std::nullopt;
    // The code arrives as a number, so "000042" from the outbox is sent as 42.
    const auto code = body.is_object() ? integer(body, "code") : std::nullopt;
    const auto challenge = body.is_object() && body.contains("challenge") ? unhex(body["challenge"]) : std::nullopt;
    const auto signature = body.is_object() ? sizedBytes(body, "signature", 64) : std::nullopt;
    const auto userKey = body.is_object() ? sizedBytes(body, "user_id", 32) : std::nullopt;
    // For a body that is not an object id is empty, so the condition is settled before
    // body.contains is reached.
    if (!id || !code || !challenge || !signature || !userKey || !body.contains("email") || !body["email"].is_string())
        return error(400, "malformed verification");

    std::lock_guard lock(m_mutex);
    const auto it = m_signups.find(*id);
    // A session is good for less than the window: started at 1000 with a window of 600, it is
    // accepted at 1599 and refused at 1600. A completed one is answered like an unknown one.
    if (it == m_signups.end() || it->second.done || now - it->second.startedAt >= m_settings.signupWindowSeconds)
        return error(400, "no such sign-up session");
    SignupSession& session = it->second;
    if (session.email != body["email"].get<std::string>() || session.challenge != *challenge
        || session.userId != lowerHex(*userKey))
        return error(400, "the session does not match");
    // Wrong codes count against the address across its sessions: past the
    // limit, no code is even compared until the window has moved on.
    const std::string wrongKey = "wrong-codes:" + session.email;
    // Only looks and does not count, since the code may turn out right; a wrong one is recorded
    // below.
    if (!belowLimit(wrongKey, m_settings.wrongCodesPerAddress, m_settings.addressWindowSeconds, now))
        return error(429, "too many wrong codes for this address, try again later");
    // Both sides are numbers, so leading zeros make no difference.
    if (*code != std::stoll(session.code)) {
        m_requests[wrongKey].push_back(now);
        // With a maximum of 3, the third wrong code removes the session. The reference session is
        // dangling after the erase and must not be used from there on.
        if (++session.wrongCodes >= m_settings.maxWrongCodes)
            m_signups.erase(it);
        return error(400, "Invalid code");
    }
    if (!verifyEd25519(*userKey, session.challenge, *signature))
        return error(400, "the signature does not verify");
    // Asked again just before the insert, so that a clash with the table's unique columns is
    // answered with 409 and not met as a failed statement.
    if (isRegistered(session.userId, session.email))
        return error(409, "e-mail or key already registered");
    Statement insert(m_db, "INSERT INTO owners (user_id, email, x25519_pub, mlkem_pub, pii, registered_at)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.text(1, session.userId).text(2, session.email).blob(3, session.x25519).blob(4, session.mlkem)
        .blob(5, session.pii).integer(6, now);
    insert.step();
    // The entry is kept and marked, not erased: its id stays taken, and a repeated verification
    // finds no open session.
    session.done = true;
    return AuthAnswer{200, ordered_json::object()};
}

// A key may have several sign-ins open at once; a new one does not end the earlier ones, unlike a
// sign-up.
AuthAnswer AuthService::signin(const std::string& text, std::int64_t now)
{
    const json body = json::parse(text, nullptr, false);
    const auto userKey = body.is_object() ? sizedBytes(body, "user_id", 32) : std::nullopt;
    if (!userKey)
        return error(400, "malformed sign-in");
    const std::string userId = lowerHex(*userKey);
    std::lock_guard lock(m_mutex);
    Statement known(m_db, "SELECT 1 FROM owners WHERE user_id = ?1");
    known.text(1, userId);
    // Refused before the limit is consulted, so unknown keys leave no entry in m_requests.
    if (!known.step())
        return error(401, "unknown user");
    if (!withinLimit("signin:" + userId, m_settings.signinLimit, m_settings.rateWindowSeconds, now))
        return error(429, "too many sign-ins, try again later");
    SigninSession session{userId, randomBytes(32), now, false};
    const std::int64_t id = newSessionId();
    const std::string challenge = session.challenge;
    m_signins.emplace(id, std::move(session));
    // is_2fa tells the client of the mark in advance; signinVerify gives such an account no token.
    return AuthAnswer{200, ordered_json{{"session_id", id},
                                        {"challenge", "0x" + lowerHex(challenge)},
                                        {"is_2fa", m_twoFactor.count(userId) != 0}}};
}

// Every refusal here is a 403, a malformed request included. A malformed request or an unknown id
// uses up no session.
AuthAnswer AuthService::signinVerify(const std::string& text, std::int64_t now)
{
    const json body = json::parse(text, nullptr, false);
    const auto id = body.is_object() ? integer(body, "session_id") : std::nullopt;
    const auto challenge = body.is_object() && body.contains("challenge") ? unhex(body["challenge"]) : std::nullopt;
    const auto signature = body.is_object() ? sizedBytes(body, "signature", 64) : std::nullopt;
    const auto userKey = body.is_object() ? sizedBytes(body, "user_id", 32) : std::nullopt;
    // "STANDARD" is the one mode there is: a signature over the challenge.
    const bool standard = body.is_object() && (!body.contains("mode") || body["mode"] == "STANDARD");
    if (!id || !challenge || !signature || !userKey || !standard)
        return error(403, "malformed sign-in verification");
    std::lock_guard lock(m_mutex);
    const auto it = m_signins.find(*id);
    if (it == m_signins.end())
        return error(403, "no such sign-in session");
    SigninSession& session = it->second;
    // Single use: the first answer, right or wrong, ends the session.
    const bool fresh = !session.used && now - session.startedAt < m_settings.signinSessionSeconds;
    // Set before the checks, so a failed attempt spends the session too; fresh was worked out
    // first from the old value.
    session.used = true;
    // The signature is checked last, after the cheap comparisons. One message covers a stale
    // session, a mismatch and a bad signature, so the answer does not tell which it was.
    if (!fresh || session.challenge != *challenge || session.userId != lowerHex(*userKey)
        || !verifyEd25519(*userKey, session.challenge, *signature))
        return error(403, "sign-in refused");
    if (m_twoFactor.count(session.userId) != 0)
        return error(403, "this account needs a second factor, which is no longer taken; the mark must be removed");
    // The token is issued for the id stored in the session, with m_mutex held during the call.
    return AuthAnswer{200, ordered_json{{"token", m_issueToken(session.userId, m_settings.tokenTtlSeconds)}}};
}

// Unlike a sign-up, the code comes from the caller: it is checked for form, put in the phone
// outbox and not kept for a later comparison.
AuthAnswer AuthService::phoneCode(const std::string& userId, const std::string& text, std::int64_t now)
{
    const json body = json::parse(text, nullptr, false);
    if (!body.is_object())
        return error(400, "expected an object");
    const auto phone = body.contains("phone") ? plausiblePhone(body["phone"]) : std::nullopt;
    if (!phone)
        return error(400, "expected a phone number of at most 32 characters with a digit");
    if (!body.contains("code") || !plausiblePhoneCode(body["code"]))
        return error(400, "expected a code of six digits from 100000 to 999999");
    const std::string code = body["code"].get<std::string>();
    std::lock_guard lock(m_mutex);
    // Counted after the form checks, so malformed requests use up nothing. The window is the one
    // shared with the limits on e-mail addresses.
    if (!withinLimit("phone-codes:" + userId, m_settings.phoneCodesPerUser, m_settings.addressWindowSeconds, now))
        return error(429, "too many phone codes, try again later");
    m_phoneOutbox.push_back(ordered_json{{"user_id", userId}, {"phone", *phone}, {"code", code}});
    std::cout << "[outbox] code " << code << " for phone " << *phone << std::endl;
    return AuthAnswer{202, ordered_json::object()};
}

// Returns a copy made under the lock, so the caller can read it while new codes are being added.
nlohmann::ordered_json AuthService::outbox() const
{
    std::lock_guard lock(m_mutex);
    return m_outbox;
}

nlohmann::ordered_json AuthService::phoneOutbox() const
{
    std::lock_guard lock(m_mutex);
    return m_phoneOutbox;
}

// Takes all the settings or none: changes go into a copy, and a bad value returns before the copy
// is put in place. Keys that are left out keep their value, and unknown ones are ignored.
bool AuthService::configure(const nlohmann::json& settings)
{
    if (!settings.is_object())
        return false;
    AuthSettings next;
    {
        std::lock_guard lock(m_mutex);
        next = m_settings;
    }
    // The pointers lead into next, so the loops below change the copy and not the live settings.
    const std::pair<const char*, std::int64_t*> seconds[] = {{"signup_window_seconds", &next.signupWindowSeconds},
                                                             {"signin_session_seconds", &next.signinSessionSeconds},
                                                             {"rate_window_seconds", &next.rateWindowSeconds},
                                                             {"token_ttl_seconds", &next.tokenTtlSeconds},
                                                             {"address_window_seconds", &next.addressWindowSeconds}};
    const std::pair<const char*, int*> counts[] = {{"signup_limit", &next.signupLimit},
                                                   {"signin_limit", &next.signinLimit},
                                                   {"max_wrong_codes", &next.maxWrongCodes},
                                                   {"codes_per_address", &next.codesPerAddress},
                                                   {"wrong_codes_per_address", &next.wrongCodesPerAddress},
                                                   {"phone_codes_per_user", &next.phoneCodesPerUser}};
    for (const auto& [key, field] : seconds) {
        if (!settings.contains(key))
            continue;
        // Zero is allowed and has its effect: a rate window of 0 forgets each request at once, and
        // a sign-up window of 0 makes a session expired from the start.
        if (!settings[key].is_number_integer() || settings[key].get<std::int64_t>() < 0)
            return false;
        *field = settings[key].get<std::int64_t>();
    }
    for (const auto& [key, field] : counts) {
        if (!settings.contains(key))
            continue;
        // Read as 64 bits and bounded first, so the narrowing to int below cannot overflow.
        if (!settings[key].is_number_integer() || settings[key].get<std::int64_t>() < 0
            || settings[key].get<std::int64_t>() > 1'000'000)
            return false;
        *field = settings[key].get<int>();
    }
    std::lock_guard lock(m_mutex);
    m_settings = next;
    return true;
}

// The id must be in the form lowerHex gives, without "0x", or the lookups at sign-in will not find
// it. Setting or clearing a mark twice changes nothing more.
void AuthService::setTwoFactor(const std::string& userIdHex, bool on)
{
    std::lock_guard lock(m_mutex);
    if (on)
        m_twoFactor.insert(userIdHex);
    else
        m_twoFactor.erase(userIdHex);
}

// Puts everything held in memory back to its starting state; registered owners stay in the
// database. Sessions opened before are unknown afterwards, and the limits count from nothing.
void AuthService::reset()
{
    std::lock_guard lock(m_mutex);
    m_settings = AuthSettings{};
    m_signups.clear();
    m_signins.clear();
    m_requests.clear();
    m_twoFactor.clear();
    // Assigned an empty array so that an outbox without codes reads as [] and not as null.
    m_outbox = ordered_json::array();
    m_phoneOutbox = ordered_json::array();
}

} // namespace tav::services
