#pragma once

#include "auth_service.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace tav::services {

// Lifetimes and limits of the inheritor service, settable through the control interface.
struct InheritorSettings {
    std::int64_t invitationTtlSeconds = 14 * 24 * 3600;
    std::int64_t rateWindowSeconds = 60;
    int rateLimit = 120; // requests per owner per rate window
};

// What one owner may store, set on the command line: their designations, and
// the bytes of their sealed profiles (pii_data) together. A designation past
// either is refused with 413.
struct InheritorLimits {
    std::int64_t maxDesignations = 10'000;
    std::int64_t maxPiiBytes = 64LL * 1024 * 1024;
};

// The readers of the inheritor service's request bodies: each gives what the
// request asks for, or the message of the 400 that refuses it.
template <class T>
using InheritorRead = std::variant<T, std::string>;

// POST /users/add-inheritor: exactly the four string members.
struct AddInheritorRequest {
    std::string ownerId;   // "0x" and the owner's user id
    std::string email;     // the sealed e-mail, "0x" and hex
    std::string emailHash;
    std::string piiData;   // the sealed profile, "0x" and hex, never empty
};
InheritorRead<AddInheritorRequest> readAddInheritor(const std::string& body);

// POST /users/invite.
struct InviteRequest {
    std::int64_t designationId = 0;
    std::string piiData;
};
InheritorRead<InviteRequest> readInvite(const std::string& body);

// POST /users/accept-invitation.
struct AcceptRequest {
    std::string token;
    std::string inheritorId;
};
InheritorRead<AcceptRequest> readAcceptInvitation(const std::string& body);

// GET /users/inheritors/<owner>: page from 1, page size 1 to 200.
struct PageRequest {
    std::int64_t page = 1;
    std::int64_t pageSize = 200;
};
InheritorRead<PageRequest> readPageRequest(const std::optional<std::string>& page, const std::optional<std::string>& pageSize);

// The inheritor service: for each owner, their designations of recipients
// (the sealed e-mail and profile as received, the e-mail hash, and the
// inheritor id once accepted) and the invitations that let a recipient accept.
// Designations and invitations live in the services' SQLite file (every
// statement binds its values); each owner sees only their own. An invitation
// is stored by the SHA-256 of its token, never the token, so the file alone
// accepts nothing; a file whose invitations hold their tokens is converted on
// open, and what is deleted is overwritten. Invitations go to an outbox, each
// printed as one "[outbox] …" line holding the designation id and the token.
class InheritorService {
public:
    explicit InheritorService(const std::string& databasePath, InheritorLimits limits = {});
    ~InheritorService();
    InheritorService(const InheritorService&) = delete;
    InheritorService& operator=(const InheritorService&) = delete;

    // `user` is the bearer token's subject (lower-case hex, no prefix).
    AuthAnswer addInheritor(const std::string& user, const std::string& body, std::int64_t now);
    AuthAnswer list(const std::string& user, const std::string& ownerId, const std::optional<std::string>& page,
                    const std::optional<std::string>& pageSize, std::int64_t now);
    AuthAnswer invite(const std::string& user, const std::string& body, std::int64_t now);
    AuthAnswer remove(const std::string& user, const std::string& designationId, std::int64_t now);
    // The recipient's side: no bearer token.
    AuthAnswer accept(const std::string& body, std::int64_t now);

    // The control interface.
    nlohmann::ordered_json outbox() const;
    // Takes "invitation_ttl_seconds", "rate_window_seconds" and "rate_limit";
    // false, and no change, for a member of the wrong kind.
    bool configure(const nlohmann::json& settings);
    // Replaces a designation's stored "pii_data" text as it is; false for an unknown id.
    bool replacePiiData(std::int64_t designationId, const std::string& piiData);
    // Copies one designation's stored "pii_data" onto another, whatever their
    // owners; false, and no change, when either id is unknown.
    bool copyPiiData(std::int64_t fromId, std::int64_t toId);
    // Default settings, an empty outbox, no rate counts; designations stay.
    void reset();

private:
    // Counts the owner's request; false when they made `rateLimit` in the window already.
    bool countRequest(const std::string& user, std::int64_t now);
    // Stores a fresh invitation of the designation, ending the earlier ones,
    // and gives its token; call with m_mutex held, within a transaction.
    std::string storeInvitation(std::int64_t designationId, std::int64_t now);
    // Puts a stored invitation in the outbox; call with m_mutex held.
    void send(std::int64_t designationId, const std::string& token);

    mutable std::mutex m_mutex; // guards everything below
    sqlite3* m_db = nullptr;
    InheritorSettings m_settings;
    const InheritorLimits m_limits;
    std::map<std::string, std::deque<std::int64_t>> m_requests; // owner -> request times in the window
    nlohmann::ordered_json m_outbox = nlohmann::ordered_json::array();
};

} // namespace tav::services
