/*
 * Turns the walkthrough's record into its stored JSON text and back, and holds the fixed cast it
 * is played by. Reading and writing both walk one table of members per record type, and overloads
 * of decode() and encode(), picked by each member's C++ type, do the conversion. A value of the
 * wrong type throws from deep inside and is caught in readDemoDeathDocument(), which then gives
 * the default record, so a half-read record never reaches its caller. copyWith() leaves its own
 * record alone and gives a changed copy.
 */
#include "features/death_sequence/data/demo_death_state.h"

#include "core/tav_exception.h"
#include "surface/demo_surface.h"

#include <algorithm>
#include <tuple>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// A stored document or one of its members is not of its form; caught by the
// reader, which then gives the default record.
using DemoDeathFormatException = NamedException<"DemoDeathFormatException">;

// Never returns, so callers need no else after it. The key leads the message: a wrong "votes"
// gives "votes: not an object".
[[noreturn]] void fail(const char* key, const char* what)
{
    throw DemoDeathFormatException(QLatin1String(key) + QStringLiteral(": ") + QLatin1String(what));
}

// The positions must match DemoDeathRole's order, since a name is found by the enumerator's number
// and a role by the position of its name. Stored documents hold these texts, so after renaming
// one, a document with the former name reads as reporter.
const std::array<QString, demoDeathRoleCount>& roleNames()
{
    static const std::array<QString, demoDeathRoleCount> names = {
        QStringLiteral("vaultHolder"), QStringLiteral("reporter"), QStringLiteral("participants"),
        QStringLiteral("lawyer"), QStringLiteral("beneficiaries")};
    return names;
}

// ---- The members of a record, each written once: its key, its C++ member
// (whose type says how it is read and written) and, for a bounded integer,
// its range, in the order the record is written. The table drives both
// directions; a member absent or null keeps the record's default.

struct Range {
    int low;
    int high;
};

template <typename R, typename T>
struct Member {
    const char* key;
    T R::*field;
    // Only the int overload of decode() uses this. An int member listed without its own range
    // would be clamped to 0..0, and so read as 0 whatever was stored.
    Range range = {0, 0};
};

// Deduces both types from the member pointer, so a table line names neither, and lets the range be
// written as a braced pair.
template <typename R, typename T>
constexpr Member<R, T> member(const char* key, T R::*field, Range range = {0, 0})
{
    return {key, field, range};
}

// Has no general definition, so reading or writing a record type without a table fails to compile.
template <typename R>
struct Codec;

template <>
struct Codec<DemoAuditEvent> {
    static constexpr auto members = std::make_tuple(
        member("id", &DemoAuditEvent::id), member("ts", &DemoAuditEvent::ts),
        member("eventKey", &DemoAuditEvent::eventKey), member("meta", &DemoAuditEvent::meta),
        member("hash", &DemoAuditEvent::hash));
};

template <>
struct Codec<DemoDeathState> {
    // A new field needs a line here to be stored at all, and its own decode() and encode()
    // overloads if its type is new. The upper bounds 2 and 4 are the last indexes of the three
    // participants and the five beneficiary deliveries below, and must follow their sizes.
    static constexpr auto members = std::make_tuple(
        member("stage", &DemoDeathState::stage, {demoDeathFirstStage, demoDeathLastStage}),
        member("activeRole", &DemoDeathState::activeRole),
        member("activeParticipantIdx", &DemoDeathState::activeParticipantIdx, {0, 2}),
        member("activeBeneficiaryIdx", &DemoDeathState::activeBeneficiaryIdx, {0, 4}),
        member("speed", &DemoDeathState::speed), member("holderCancelled", &DemoDeathState::holderCancelled),
        member("reportSubmittedAt", &DemoDeathState::reportSubmittedAt), member("votes", &DemoDeathState::votes),
        member("lawyerAuthorizedAt", &DemoDeathState::lawyerAuthorizedAt),
        member("authorizationCertHash", &DemoDeathState::authorizationCertHash),
        member("auditLog", &DemoDeathState::auditLog));
};

QString text(const Json& value, const char* key)
{
    if (!value.is_string())
        fail(key, "not text");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::int64_t integer(const Json& value, const char* key)
{
    // Fractions pass this test as well as integers, so a time stored as 12.5 is no fault and reads
    // as 12.
    if (!value.is_number())
        fail(key, "not a number");
    return demoIntegerPart(value);
}

// Declared ahead because decode() for the audit log reads its events through readRecord(), while
// readRecord() is defined after the decode() overloads it calls.
template <typename R>
R readRecord(const Json& object);
template <typename R>
Json writeRecord(const R& record);

// Reading one member's value (never null here) by the member's type.
void decode(const Json& value, QString& out, const char* key, Range) { out = text(value, key); }
void decode(const Json& value, std::optional<QString>& out, const char* key, Range) { out = text(value, key); }
void decode(const Json& value, std::int64_t& out, const char* key, Range) { out = integer(value, key); }
// Reached only for a value that is present, so the optional always ends up set; an absent or null
// member is skipped in readRecord() and stays empty.
void decode(const Json& value, std::optional<std::int64_t>& out, const char* key, Range)
{
    out = integer(value, key);
}
void decode(const Json& value, int& out, const char* key, Range range)
{
    // Clamped while still 64 bits wide and narrowed afterwards, so a huge number cannot wrap round
    // into the range. For the stage, held to 1..11, a stored 99 gives 11 and a stored 0 gives 1.
    out = int(std::clamp<std::int64_t>(integer(value, key), range.low, range.high));
}
void decode(const Json& value, bool& out, const char* key, Range)
{
    if (!value.is_boolean())
        fail(key, "not a boolean");
    out = value.get<bool>();
}
void decode(const Json& value, DemoDeathRole& out, const char* key, Range)
{
    // A text naming no role reads as the default role; anything else is a fault.
    if (const std::optional<DemoDeathRole> role = demoDeathRoleNamed(text(value, key)))
        out = *role;
    else
        out = DemoDeathRole::reporter;
}
void decode(const Json& value, DemoVotes& out, const char* key, Range)
{
    // Stored votes change the defaults in place and add other ids after them;
    // a value that is not text takes its text form.
    if (!value.is_object())
        fail(key, "not an object");
    for (const auto& [id, vote] : value.items()) {
        const QString participant = QString::fromStdString(id);
        const QString form = demoTextForm(vote);
        // At the start the list holds the three default votes, as readRecord() begins with a
        // default-made record. An object naming only the third id changes that entry where it
        // stands and leaves the first two "pending".
        const auto it = std::find_if(out.begin(), out.end(), [&](const auto& entry) { return entry.first == participant; });
        if (it != out.end())
            it->second = form;
        else
            out.append({participant, form});
    }
}
void decode(const Json& value, QList<DemoAuditEvent>& out, const char* key, Range)
{
    if (!value.is_array())
        fail(key, "not an array");
    out.clear();
    out.reserve(qsizetype(value.size()));
    for (const Json& element : value) {
        if (!element.is_object())
            fail(key, "holds an element that is not an object");
        // A fault in one event is not contained here: it leaves through the outer readRecord() and
        // costs the whole stored record, not just that event.
        out.append(readRecord<DemoAuditEvent>(element));
    }
}

Json encode(const QString& value) { return value.toStdString(); }
Json encode(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(nullptr); }
Json encode(std::int64_t value) { return value; }
Json encode(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }
Json encode(int value) { return value; }
Json encode(bool value) { return value; }
// Stored by name, so the document does not depend on the enumerators' numbers.
Json encode(DemoDeathRole role) { return demoDeathRoleName(role).toStdString(); }
Json encode(const DemoVotes& votes)
{
    Json out = Json::object();
    // Should an id be listed twice, the later vote replaces the earlier one, as the object holds a
    // key once.
    for (const auto& [id, vote] : votes)
        out[id.toStdString()] = vote.toStdString();
    return out;
}
Json encode(const QList<DemoAuditEvent>& events)
{
    Json out = Json::array();
    for (const DemoAuditEvent& event : events)
        out.push_back(event.toJson());
    return out;
}

// Starts from a default-made record and lets each table entry overwrite its own member, in table
// order. A throw on the way discards the partly filled local record.
template <typename R>
R readRecord(const Json& object)
{
    R record;
    std::apply(
        [&](const auto&... members) {
            (
                [&](const auto& m) {
                    const auto it = object.find(m.key);
                    if (it != object.end() && !it->is_null())
                        decode(*it, record.*(m.field), m.key, m.range);
                }(members),
                ...);
        },
        Codec<R>::members);
    return record;
}

// Must stay below the encode() overloads: for plain types such as int and bool, the call inside a
// template finds only what is declared before it. The keys come out in table order because
// ordered_json keeps the order of insertion.
template <typename R>
Json writeRecord(const R& record)
{
    Json out = Json::object();
    std::apply([&](const auto&... members) { ((out[members.key] = encode(record.*(members.field))), ...); },
               Codec<R>::members);
    return out;
}

} // namespace

QString demoDeathRoleName(DemoDeathRole role) { return roleNames().at(std::size_t(role)); }

// Compares the whole text, case included, so "Reporter" names no role.
std::optional<DemoDeathRole> demoDeathRoleNamed(const QString& name)
{
    const auto& names = roleNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return DemoDeathRole(i);
    return std::nullopt;
}

Json DemoAuditEvent::toJson() const { return writeRecord(*this); }
// Does not itself insist on an object: find() on any other kind of JSON value finds nothing, so
// such a value gives a default-made event rather than a throw.
DemoAuditEvent DemoAuditEvent::fromJson(const Json& json) { return readRecord<DemoAuditEvent>(json); }

int confirmedCount(const DemoVotes& votes)
{
    return int(std::count_if(votes.begin(), votes.end(),
                             [](const auto& vote) { return vote.second == QLatin1String("confirmed"); }));
}

// The changes are taken by value so that texts and lists can be moved out of them into the copy.
DemoDeathState DemoDeathState::copyWith(Changes changes) const
{
    DemoDeathState out = *this;
    if (changes.stage)
        out.stage = *changes.stage;
    if (changes.activeRole)
        out.activeRole = *changes.activeRole;
    if (changes.activeParticipantIdx)
        out.activeParticipantIdx = *changes.activeParticipantIdx;
    if (changes.activeBeneficiaryIdx)
        out.activeBeneficiaryIdx = *changes.activeBeneficiaryIdx;
    if (changes.speed)
        out.speed = std::move(*changes.speed);
    if (changes.holderCancelled)
        out.holderCancelled = *changes.holderCancelled;
    if (changes.reportSubmittedAt)
        out.reportSubmittedAt = changes.reportSubmittedAt;
    if (changes.votes)
        out.votes = std::move(*changes.votes);
    if (changes.lawyerAuthorizedAt)
        out.lawyerAuthorizedAt = changes.lawyerAuthorizedAt;
    if (changes.authorizationCertHash)
        out.authorizationCertHash = std::move(changes.authorizationCertHash);
    if (changes.auditLog)
        out.auditLog = std::move(*changes.auditLog);
    return out;
}

std::optional<QString> DemoDeathState::voteOf(const QString& participantId) const
{
    for (const auto& [id, vote] : votes)
        if (id == participantId)
            return vote;
    return std::nullopt;
}

const DemoDeathState& defaultDemoDeathState()
{
    static const DemoDeathState state;
    return state;
}

std::string demoDeathDocument(const DemoDeathState& state)
{
    Json document = Json::object();
    document["state"] = writeRecord(state);
    document["version"] = demoDeathDocumentVersion;
    return document.dump();
}

DemoDeathLoad readDemoDeathDocument(const std::optional<QString>& text)
{
    if (!text)
        return {};
    // The last argument turns parse exceptions off: broken text gives a discarded value, tested
    // next, instead of a throw outside the try block.
    const Json document = Json::parse(text->toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return {};
    try {
        // Looked at before the state, so a later form is reported even if its state could not be
        // read here. Version 2 gives the default record with newer set; version 1, null or none
        // goes on to the state; 1.5 or a text gives the default record with newer left false.
        const auto version = document.find("version");
        if (version != document.end() && !version->is_null()) {
            if (!version->is_number_integer())
                return {};
            if (demoIntegerPart(*version) > demoDeathDocumentVersion)
                return {defaultDemoDeathState(), true};
        }
        const auto state = document.find("state");
        if (state == document.end() || state->is_null())
            return {};
        if (!state->is_object())
            return {};
        return {readRecord<DemoDeathState>(*state), false};
    } catch (const std::exception&) {
        // DemoDeathFormatException, or a JSON value read as what it is not.
        return {};
    }
}

// activeParticipantIdx is an index into this list, and the ids are those the default votes are
// keyed by, in the same order. Adding a person means changing the array size, the index range in
// the codec table and those default votes together.
const std::array<DemoDeathPerson, 3>& demoDeathParticipants()
{
    static const std::array<DemoDeathPerson, 3> people = {{
        {QStringLiteral("devika"), QStringLiteral("Devika Desai-Kingsley"), QStringLiteral("wife"),
         QStringLiteral("devika@example.com")},
        {QStringLiteral("vikram"), QStringLiteral("Vikram Desai"), QStringLiteral("brotherInLaw"),
         QStringLiteral("vikram@example.com")},
        {QStringLiteral("ngozi"), QStringLiteral("Ngozi Adeyemi"), QStringLiteral("bestFriend"),
         QStringLiteral("ngozi@example.com")},
    }};
    return people;
}

// activeBeneficiaryIdx is an index into this list. The first three ids repeat the participants' in
// the same order; the last two receive a delivery but have no default vote.
const std::array<DemoBeneficiaryDelivery, 5>& demoBeneficiaryDeliveries()
{
    static const std::array<DemoBeneficiaryDelivery, 5> deliveries = {{
        {QStringLiteral("devika"), QStringLiteral("Devika Desai-Kingsley"), QStringLiteral("wife"),
         {QStringLiteral("devikaLetter"), QStringLiteral("devikaBtcSeed"), QStringLiteral("devikaInstructions")},
         QStringLiteral("wealth"), QStringLiteral("approx 2.4 M USD")},
        {QStringLiteral("vikram"), QStringLiteral("Vikram Desai"), QStringLiteral("brotherInLaw"),
         {QStringLiteral("vikramBusinessDocs"), QStringLiteral("vikramLetter"), QStringLiteral("vikramBuySellAgreement")},
         QStringLiteral("business"), std::nullopt},
        {QStringLiteral("ngozi"), QStringLiteral("Ngozi Adeyemi"), QStringLiteral("bestFriend"),
         {QStringLiteral("ngoziPhotoAlbum"), QStringLiteral("ngoziLetter")}, QStringLiteral("personal"), std::nullopt},
        {QStringLiteral("ishani"), QStringLiteral("Ishani Kingsley"), QStringLiteral("daughter"),
         {QStringLiteral("ishaniLetterFromFather")}, QStringLiteral("letter"), std::nullopt},
        {QStringLiteral("nikhil"), QStringLiteral("Nikhil Kingsley"), QStringLiteral("son"),
         {QStringLiteral("nikhilLetterFromFather")}, QStringLiteral("letter"), std::nullopt},
    }};
    return deliveries;
}

} // namespace tav
