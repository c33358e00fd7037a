#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace tav::services {

// Bytes as lower-case hexadecimal, two digits a byte, without prefix: the
// form of a user id.
std::string lowerHex(const std::string& bytes);

// Windows, limits and lifetimes of the authentication service, all settable
// through the control interface.
struct AuthSettings {
    std::int64_t signupWindowSeconds = 600;  // a pending sign-up holds its e-mail and key this long
    std::int64_t signinSessionSeconds = 120; // a sign-in challenge answers within this
    std::int64_t rateWindowSeconds = 60;
    int signupLimit = 10;                    // sign-ups per key or e-mail per rate window
    int signinLimit = 10;                    // sign-ins per key per rate window
    int maxWrongCodes = 5;                   // wrong e-mail codes before a sign-up session ends
    std::int64_t tokenTtlSeconds = 3600;
    // Per e-mail address, whatever the session: codes sent, and wrong codes
    // tried, per address window; past either, 429 for that address.
    std::int64_t addressWindowSeconds = 3600;
    int codesPerAddress = 10;
    int wrongCodesPerAddress = 10;
    // Phone confirmation codes a user may have delivered per address window.
    int phoneCodesPerUser = 5;
};

// One answer of the service: a status and a JSON body.
struct AuthAnswer {
    int status = 200;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
};

// The authentication service: sign-up with an e-mail code and a signed
// challenge, sign-in with a signed challenge and a bearer token. An owner
// marked two-factor gets no token: the second factor's codes are no longer
// taken, so such an account signs in again only once the mark is removed. Registered
// owners live in the services' SQLite file (every statement binds its values);
// sessions live in memory. Codes go to an outbox, and each is printed as one
// "[outbox] …" line so a person running the services can read it.
class AuthService {
public:
    using IssueToken = std::function<std::string(const std::string& userId, std::int64_t ttlSeconds)>;

    AuthService(const std::string& databasePath, IssueToken issueToken);
    ~AuthService();
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    AuthAnswer signup(const std::string& body, std::int64_t now);
    AuthAnswer signupVerify(const std::string& body, std::int64_t now);
    AuthAnswer signin(const std::string& body, std::int64_t now);
    AuthAnswer signinVerify(const std::string& body, std::int64_t now);
    // Delivers a phone confirmation code the app drew, {"phone", "code"},
    // for the user of a verified bearer token: 400 for a body that is not an
    // object, a phone that is blank, longer than 32 characters or without a
    // digit, or a code that is not six ASCII digits from 100000 to 999999;
    // 429 past the user's limit per address window; otherwise 202, and the
    // code is in the phone outbox and printed as an "[outbox]" line.
    AuthAnswer phoneCode(const std::string& userId, const std::string& body, std::int64_t now);

    // The control interface.
    nlohmann::ordered_json outbox() const;
    // The phone codes delivered: [{"user_id", "phone", "code"}, …].
    nlohmann::ordered_json phoneOutbox() const;
    // Takes the members it knows ("signup_window_seconds", …); false, and no
    // change, for a member of the wrong kind.
    bool configure(const nlohmann::json& settings);
    void setTwoFactor(const std::string& userIdHex, bool on);
    // Default settings, no sessions, no outboxes, no rate counts; owners stay.
    void reset();

private:
    struct SignupSession {
        std::string email;
        std::string userId;   // lower-case hex, no prefix
        std::string x25519;   // raw bytes
        std::string mlkem;
        std::string pii;
        std::string challenge;
        std::string code;     // six digits
        std::int64_t startedAt = 0;
        int wrongCodes = 0;
        bool done = false;
    };
    struct SigninSession {
        std::string userId;
        std::string challenge;
        std::int64_t startedAt = 0;
        bool used = false;
    };

    // Counts one more request of the key unless it already made `limit` in the window.
    bool withinLimit(const std::string& key, int limit, std::int64_t window, std::int64_t now);
    // Whether the key made fewer than `limit` requests in the window; counts nothing.
    bool belowLimit(const std::string& key, int limit, std::int64_t window, std::int64_t now);
    // A fresh session id: random, so that one id tells nothing of another.
    std::int64_t newSessionId() const;
    bool isRegistered(const std::string& userId, const std::string& email);

    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    IssueToken m_issueToken;
    AuthSettings m_settings;
    std::map<std::int64_t, SignupSession> m_signups;
    std::map<std::int64_t, SigninSession> m_signins;
    std::map<std::string, std::deque<std::int64_t>> m_requests; // rate-limit key -> request times
    std::set<std::string> m_twoFactor;
    nlohmann::ordered_json m_outbox = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_phoneOutbox = nlohmann::ordered_json::array();
};

} // namespace tav::services
