#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tav {

// The walkthrough's simulated death sequence: one immutable record, the fixed
// demonstration cast it is played by, and the document it is stored as.

inline const QString demoDeathStateKey = QStringLiteral("testavia_demo_death_state");
// The form of the stored document; a document without "version" is of the
// first form, which this one reads unchanged.
inline constexpr int demoDeathDocumentVersion = 1;

inline constexpr int demoDeathFirstStage = 1;
inline constexpr int demoDeathLastStage = 11;

// The five role portals; the position is the role's index, the name is what
// is stored.
enum class DemoDeathRole { vaultHolder, reporter, participants, lawyer, beneficiaries };
inline constexpr int demoDeathRoleCount = 5;

QString demoDeathRoleName(DemoDeathRole role);
// The role with that stored name, in index order; none for any other text.
std::optional<DemoDeathRole> demoDeathRoleNamed(const QString& name);

// One simulated audit record.
struct DemoAuditEvent {
    QString id;
    std::int64_t ts = 0;
    QString eventKey;
    std::optional<QString> meta;
    std::optional<QString> hash;

    // All five keys, absent values as null.
    nlohmann::ordered_json toJson() const;
    // "ts" any number, its integer part; absent (or null) members take the
    // defaults above. Throws DemoDeathFormatException for a member of another
    // type.
    static DemoAuditEvent fromJson(const nlohmann::ordered_json& json);
    bool operator==(const DemoAuditEvent&) const = default;
};

// Votes keyed by participant id, in the order the ids were first added.
using DemoVotes = QList<std::pair<QString, QString>>;

// How many votes are "confirmed", whichever ids they are under.
int confirmedCount(const DemoVotes& votes);

struct DemoDeathState {
    int stage = demoDeathFirstStage; // 1..11
    DemoDeathRole activeRole = DemoDeathRole::reporter;
    int activeParticipantIdx = 0; // 0..2
    int activeBeneficiaryIdx = 0; // 0..4
    QString speed = QStringLiteral("demo");
    bool holderCancelled = false;
    std::optional<std::int64_t> reportSubmittedAt;
    DemoVotes votes = {{QStringLiteral("devika"), QStringLiteral("pending")},
                       {QStringLiteral("vikram"), QStringLiteral("pending")},
                       {QStringLiteral("ngozi"), QStringLiteral("pending")}};
    std::optional<std::int64_t> lawyerAuthorizedAt;
    std::optional<QString> authorizationCertHash;
    QList<DemoAuditEvent> auditLog;

    // The fields to change; a field not given keeps its value, so the three
    // optional fields cannot go back to absent here (only a reset does that).
    struct Changes {
        std::optional<int> stage;
        std::optional<DemoDeathRole> activeRole;
        std::optional<int> activeParticipantIdx;
        std::optional<int> activeBeneficiaryIdx;
        std::optional<QString> speed;
        std::optional<bool> holderCancelled;
        std::optional<std::int64_t> reportSubmittedAt;
        std::optional<DemoVotes> votes;
        std::optional<std::int64_t> lawyerAuthorizedAt;
        std::optional<QString> authorizationCertHash;
        std::optional<QList<DemoAuditEvent>> auditLog;
    };
    DemoDeathState copyWith(Changes changes) const;

    // The vote under an id; none when the id has none.
    std::optional<QString> voteOf(const QString& participantId) const;

    bool operator==(const DemoDeathState&) const = default;
};

// The default record, one shared constant.
const DemoDeathState& defaultDemoDeathState();

// The stored document: {"state":{the eleven members, always all, in their
// order},"version":1}, compact, absent values as null.
std::string demoDeathDocument(const DemoDeathState& state);

// What reading a stored text gives.
struct DemoDeathLoad {
    DemoDeathState state;
    // The text is a document of a later form: it is not this build's to
    // write over.
    bool newer = false;
};

// Reads the stored text: none, a text that is not a document, or any member of
// the wrong type gives the default record. Null counts as absent everywhere.
// Numbers take their integer part held within the 64-bit range, then the
// member's own range.
DemoDeathLoad readDemoDeathDocument(const std::optional<QString>& text);

// ---- The demonstration cast, fixed at build time.

struct DemoDeathPerson {
    QString id;
    QString fullName;
    QString relation;
    QString email;
};

struct DemoBeneficiaryDelivery {
    QString id;
    QString fullName;
    QString relation;
    QStringList itemKeys;
    QString category;
    std::optional<QString> estimatedValue;
};

const std::array<DemoDeathPerson, 3>& demoDeathParticipants();
const std::array<DemoBeneficiaryDelivery, 5>& demoBeneficiaryDeliveries();

} // namespace tav
