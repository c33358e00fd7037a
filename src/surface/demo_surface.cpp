#include "surface/demo_surface.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tav {

namespace {

using Json = OrderedJson;

// Joins place and reason, as in "recipient.id: missing". Callers pass keys and positions as the
// place, not the values found there.
[[noreturn]] void fail(const std::string& where, const char* what)
{
    throw DemoSurfaceFormatException(QString::fromStdString(where) + QStringLiteral(": ") + QLatin1String(what));
}

// The value must be a string already: get_ref throws nlohmann's own type error otherwise, not a
// DemoSurfaceFormatException, so callers test is_string() first.
QString text(const Json& value) { return QString::fromStdString(value.get_ref<const std::string&>()); }
std::string utf8(const QString& value) { return value.toStdString(); }

// A null pointer stands for an absent list and gives an empty one. Elements need not be strings:
// ["a", 1, true] becomes "a", "1", "true".
QStringList textList(const Json* value, const std::string& where)
{
    QStringList out;
    if (!value)
        return out;
    if (!value->is_array())
        fail(where, "not an array");
    out.reserve(qsizetype(value->size()));
    for (const Json& element : *value)
        out.append(demoTextForm(element));
    return out;
}

// ---- The members of a record, each written once: its key, its C++ member
// (whose type says how it is read and written, and whose default in the
// struct is what an absent or null member reads as), in the order the record
// is written. The table drives both directions.

enum class Kind {
    // nothing is checked beyond what the member's C++ type demands
    plain,
    id,      // text that must be present
    numbers, // an object whose members are all numbers
    arrays,  // an object whose members are arrays (or null)
};

// Carries the C++ type and the Kind as compile-time facts, so decode() is picked by the field's
// type and its extra checks by the Kind, with no test at run time.
template <typename R, typename T, Kind K>
struct Member {
    using Type = T;
    static constexpr Kind kind = K;
    const char* key;
    T R::*field;
};

// Deduces the record and field types from the member pointer; a table row spells out a Kind just
// when it is not plain.
template <Kind K = Kind::plain, typename R, typename T>
constexpr Member<R, T, K> member(const char* key, T R::*field)
{
    return {key, field};
}

// Codec<R>: `where` names the record in a failure; `members` is its table.
template <typename R>
struct Codec;

// A record written back as it was read (case packets: nothing here makes or
// changes one) keeps its source object and no unknown members of its own.
template <typename R>
constexpr bool keepsSource = false;
template <>
constexpr bool keepsSource<DemoCasePacket> = true;

// Row order matters in this and the other tables: it is the order keys are written in and the
// order readMembers() expects them in. Moving or adding a row means that documents written before
// are no longer in the written form, so their records are encoded anew instead of reusing their
// text.
template <>
struct Codec<DemoRecipient> {
    using R = DemoRecipient;
    static constexpr const char* where = "recipient";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("scope", &R::scope),
        member("name", &R::name),
        member("email", &R::email),
        member("relationship", &R::relationship),
        member("phone", &R::phone),
        member("preferred_language", &R::preferredLanguage),
        member("notes", &R::notes),
        member("company", &R::company),
        member("role", &R::role),
        member("delivery_sections", &R::deliverySections),
        member("metadata", &R::metadata),
        member("created_at", &R::createdAt),
    };
};

// beneficiary_split must hold numbers throughout: {"r1": 50} reads, while {"r1": "50"} and {"r1":
// null} are refused.
template <>
struct Codec<DemoVaultEntry> {
    using R = DemoVaultEntry;
    static constexpr const char* where = "vault entry";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("vault_type", &R::vaultType),
        member("business_vault_id", &R::businessVaultId),
        member("section_id", &R::sectionId),
        member("title", &R::title),
        member("data", &R::data),
        member("assigned_recipient_ids", &R::assignedRecipientIds),
        member<Kind::numbers>("beneficiary_split", &R::beneficiarySplit),
        member("created_at", &R::createdAt),
        member("updated_at", &R::updatedAt),
    };
};

template <>
struct Codec<DemoVault> {
    using R = DemoVault;
    static constexpr const char* where = "vault";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("vault_type", &R::vaultType),
        member("name", &R::name),
        member("display_name", &R::displayName),
        member("timezone", &R::timezone),
        member("created_at", &R::createdAt),
        member("archived_at", &R::archivedAt),
    };
};

template <>
struct Codec<DemoBusinessVault> {
    using R = DemoBusinessVault;
    static constexpr const char* where = "business vault";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("user_id", &R::userId),
        member("business_name", &R::businessName),
        member("business_type", &R::businessType),
        member("description", &R::description),
        member("created_at", &R::createdAt),
        member("archived", &R::archived),
        member("archive_reason", &R::archiveReason),
        member("order_index", &R::orderIndex),
        member("welcome_seen", &R::welcomeSeen),
    };
};

template <>
struct Codec<DemoAccessRole> {
    using R = DemoAccessRole;
    static constexpr const char* where = "access role";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("recipient_id", &R::recipientId),
        member("role_type", &R::roleType),
        member("section_scope", &R::sectionScope),
        member("permission_level", &R::permissionLevel),
        member("permission_template", &R::permissionTemplate),
        member("notes", &R::notes),
        member("status", &R::status),
        member("metadata", &R::metadata),
        member("created_at", &R::createdAt),
    };
};

template <>
struct Codec<DemoAccessEvent> {
    using R = DemoAccessEvent;
    static constexpr const char* where = "access event";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("access_role_id", &R::accessRoleId),
        member("event_type", &R::eventType),
        member("details", &R::details),
        member("created_at", &R::createdAt),
    };
};

// The table serves reading here. Once a packet has a source object, toJson() returns that object,
// so a change to one of these fields would not show in what is written.
template <>
struct Codec<DemoCasePacket> {
    using R = DemoCasePacket;
    static constexpr const char* where = "case packet";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("recipient_id", &R::recipientId),
        member("recipient_email", &R::recipientEmail),
        member("professional_id", &R::professionalId),
        member("professional_name", &R::professionalName),
        member("sections", &R::sections),
        member("message", &R::message),
        member("delivery_method", &R::deliveryMethod),
        member("expires_at", &R::expiresAt),
        member("password_protected", &R::passwordProtected),
        member("status", &R::status),
        member("created_at", &R::createdAt),
    };
};

template <>
struct Codec<DemoRecipientInvitation> {
    using R = DemoRecipientInvitation;
    static constexpr const char* where = "recipient invitation";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("recipient_id", &R::recipientId),
        member("recipient_email", &R::recipientEmail),
        member("token", &R::token),
        member("message", &R::message),
        member("status", &R::status),
        member("expires_at", &R::expiresAt),
        member("created_at", &R::createdAt),
        member("sent_at", &R::sentAt),
        member("registered_at", &R::registeredAt),
        member("last_action_at", &R::lastActionAt),
    };
};

// These keys are in camel case, unlike the snake case of the other lists' records; they are the
// stored names and must match the document exactly.
template <>
struct Codec<DemoOwnerNotification> {
    using R = DemoOwnerNotification;
    static constexpr const char* where = "owner notification";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("type", &R::type),
        member("recipientId", &R::recipientId),
        member("recipientName", &R::recipientName),
        member("changedFields", &R::changedFields),
        member("createdAt", &R::createdAt),
        member("read", &R::read),
    };
};

template <>
struct Codec<DemoReviewInvitation> {
    using R = DemoReviewInvitation;
    static constexpr const char* where = "review invitation";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("owner_id", &R::ownerId),
        member("reviewer_email", &R::reviewerEmail),
        member("reviewer_name", &R::reviewerName),
        member("token", &R::token),
        member("message", &R::message),
        member("scope", &R::scope),
        member("status", &R::status),
        member("expires_at", &R::expiresAt),
        member("created_at", &R::createdAt),
        member("accepted_at", &R::acceptedAt),
        member("last_active_at", &R::lastActiveAt),
    };
};

template <>
struct Codec<DemoReviewComment> {
    using R = DemoReviewComment;
    static constexpr const char* where = "review comment";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("invitation_id", &R::invitationId),
        member("entry_id", &R::entryId),
        member("entry_type", &R::entryType),
        member("body", &R::body),
        member("status", &R::status),
        member("reviewer_name", &R::reviewerName),
        member("sender", &R::sender),
        member("parent_id", &R::parentId),
        member("created_at", &R::createdAt),
        member("updated_at", &R::updatedAt),
    };
};

template <>
struct Codec<DemoReviewAccessLog> {
    using R = DemoReviewAccessLog;
    static constexpr const char* where = "review access log";
    static constexpr std::tuple members{
        member<Kind::id>("id", &R::id),
        member("invitation_id", &R::invitationId),
        member("reviewer_name", &R::reviewerName),
        member("action", &R::action),
        member("entry_id", &R::entryId),
        member("created_at", &R::createdAt),
    };
};

// This is a single object of the state, not an element of a list, so it has no id and its `where`
// is already the full path used in failures.
template <>
struct Codec<DemoPelloryDelivery> {
    using R = DemoPelloryDelivery;
    static constexpr const char* where = "state.pelloryDelivery";
    static constexpr std::tuple members{
        member("settings", &R::settings),
        member<Kind::arrays>("matrix", &R::matrix),
    };
};

// ---- Reading and writing one member by its type.

// Where a member stands, spelled out only for a failure.
struct At {
    // Two pointers to literals: making one for each member costs no string, and str() builds the
    // path when a check needs it.
    const char* record;
    const char* key;
    std::string str() const { return std::string(record) + "." + key; }
};

// The caller passes a null pointer for an absent member and for a JSON null alike, so an id that
// is null counts as missing. An empty text is accepted, also as an id.
template <Kind K>
void decode(const Json* value, QString& out, At at)
{
    if constexpr (K == Kind::id)
        if (!value)
            fail(at.str(), "missing");
    if (!value)
        return;
    if (!value->is_string())
        fail(at.str(), "not text");
    out = text(*value);
}

// An empty text stays a present value, distinct from none: it is written back as "" and not as
// null.
template <Kind K>
void decode(const Json* value, std::optional<QString>& out, At at)
{
    if (!value)
        return;
    if (!value->is_string())
        fail(at.str(), "not text");
    out = text(*value);
}

// Only JSON true and false are taken; 0, 1 and "true" are refused.
template <Kind K>
void decode(const Json* value, bool& out, At at)
{
    if (!value)
        return;
    if (!value->is_boolean())
        fail(at.str(), "not a boolean");
    out = value->get<bool>();
}

// Any number's integer part, held within the 64-bit range.
template <Kind K>
void decode(const Json* value, std::int64_t& out, At at)
{
    if (!value)
        return;
    if (!value->is_number())
        fail(at.str(), "not a number");
    // 2.9 is read as 2. writtenAsRead() refuses such a number, so the record's old text is not
    // reused for it.
    out = demoIntegerPart(*value);
}

// An absent list leaves the default of the struct in place; an empty array replaces it with an
// empty list.
template <Kind K>
void decode(const Json* value, QStringList& out, At at)
{
    if (value)
        out = textList(value, at.str());
}

// The content must be an object whatever the Kind; the Kind then adds a check on its direct
// members, not on anything nested deeper.
template <Kind K>
void decode(const Json* value, std::optional<FreeJson>& out, At at)
{
    if (!value)
        return;
    if (!value->is_object())
        fail(at.str(), "not an object");
    if constexpr (K == Kind::numbers)
        for (const auto& [name, number] : value->items())
            if (!number.is_number())
                fail(at.str() + "." + name, "not a number");
    // Null is let through here because matrixFor() reads it as an empty list.
    if constexpr (K == Kind::arrays)
        for (const auto& [name, element] : value->items())
            if (!element.is_null() && !element.is_array())
                fail(at.str(), "holds a value that is not an array");
    out = FreeJson(*value);
}

// Runs the checks of the optional overload and moves the result over only when there was one, so
// an absent member keeps the struct's default.
template <Kind K>
void decode(const Json* value, FreeJson& out, At at)
{
    std::optional<FreeJson> read;
    decode<K>(value, read, at);
    if (read)
        out = std::move(*read);
}

Json encode(const QString& value) { return utf8(value); }
// None is written as null and not left out, so a written record has each key of its table. The
// reading side relies on this to recognise the written form by its member count.
Json encode(const std::optional<QString>& value) { return value ? Json(utf8(*value)) : Json(nullptr); }
Json encode(bool value) { return value; }
Json encode(std::int64_t value) { return value; }
Json encode(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(utf8(value));
    return out;
}
Json encode(const FreeJson& value) { return value.json(); }
Json encode(const std::optional<FreeJson>& value) { return value ? value->json() : Json(nullptr); }

// Whether a member read as `value` is written back as the same JSON: a
// nullable member always is; any other must not be null, a list of text
// must hold only texts and an integer must be one that is written as read.
template <typename T>
bool writtenAsRead(const Json& value)
{
    // Null reads as none and none is written as null, so both directions agree.
    if constexpr (std::is_same_v<T, std::optional<QString>> || std::is_same_v<T, std::optional<FreeJson>>) {
        return true;
    } else {
        // Null is read as the default here and the default is what gets written: a null boolean
        // would come back as true or false.
        if (value.is_null())
            return false;
        if constexpr (std::is_same_v<T, QStringList>) {
            // A list such as [1] is read as the text "1" and written as ["1"], which is not the
            // same JSON.
            for (const Json& element : value)
                if (!element.is_string())
                    return false;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            // 3.0 is a floating-point value that would be written as 3, and an unsigned value
            // above the signed 64-bit maximum is cut to that maximum on reading; neither is
            // written as read.
            return value.is_number_integer()
                   && !(value.is_number_unsigned()
                        && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()));
        }
        return true;
    }
}

template <typename R>
constexpr std::size_t memberCount = std::tuple_size_v<std::remove_cv_t<decltype(Codec<R>::members)>>;

// The keys of the table as a compile-time array, so a key can be compared by position without
// unpacking the tuple of differently typed members.
template <typename R>
constexpr auto memberKeys = std::apply(
    [](const auto&... members) { return std::array<std::string_view, sizeof...(members)>{members.key...}; },
    Codec<R>::members);

// The position of a key in the table, or the number of members for an unknown key; callers must
// test for that before they use it as an index.
template <typename R>
std::size_t memberIndex(std::string_view key)
{
    const auto& keys = memberKeys<R>;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return i;
    return keys.size();
}

// What reading a record found besides its value.
struct ReadNotes {
    // Starts as null and turns into an object when the first unknown member is stored, so null
    // tells "none found" without a flag.
    Json unknown; // members not in the table, in their order; null when none
    bool writtenForm = true; // the object is what writing the record gives
};

// Reads a record object through its table: one walk over the object finds
// every member (in the written order without a search), then each member is
// read in the table's order, so a failure names the first bad member of the
// table.
template <typename R>
R readMembers(const Json& object, ReadNotes* notes = nullptr)
{
    if (!object.is_object())
        fail(Codec<R>::where, "not an object");
    constexpr std::size_t count = memberCount<R>;
    std::array<const Json*, count> found{};
    // If this is still true after the walk, the object has as many members as the table and each
    // one matched at its own position, so no entry of `found` is null. The dereference in readOne
    // depends on that.
    bool inOrder = object.size() == count;
    std::size_t position = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++position) {
        const std::string& key = it.key();
        std::size_t index = position;
        // The key is first compared with the table's key at the same position, which settles a
        // document in the written order at once. The search runs only on a mismatch, for instance
        // after a missing or an extra member.
        if (position >= count || memberKeys<R>[position] != key) {
            inOrder = false;
            index = memberIndex<R>(key);
        }
        if (index < count)
            found[index] = &*it;
        else if (notes && !keepsSource<R>)
            notes->unknown[key] = *it;
    }
    R out;
    if constexpr (keepsSource<R>)
        out.source = FreeJson(object);
    // The comma fold below visits the members from left to right, so this counter stays in step
    // with the table and with `found`.
    std::size_t next = 0;
    std::apply(
        [&](const auto&... members) {
            const auto readOne = [&](const auto& m) {
                using M = std::remove_cvref_t<decltype(m)>;
                const Json* value = found[next++];
                // The order of the test matters: `value` may be null once inOrder is false.
                if (inOrder && !writtenAsRead<typename M::Type>(*value))
                    inOrder = false;
                // A JSON null is handed on as absent, so the decoders have one case for both.
                decode<M::kind>(value && !value->is_null() ? value : nullptr, out.*(m.field),
                                At{Codec<R>::where, m.key});
            };
            (readOne(members), ...);
        },
        Codec<R>::members);
    // A record with a source is written from that source, so its object is in the written form
    // even when members are missing or in another order.
    if (notes)
        notes->writtenForm = keepsSource<R> || inOrder;
    return out;
}

// Ordered JSON keeps the order of insertion, so the keys come out in table order. Members that are
// none or at their default are written too.
template <typename R>
Json writeMembers(const R& record)
{
    Json out = Json::object();
    std::apply([&](const auto&... members) { ((out[members.key] = encode(record.*(members.field))), ...); },
               Codec<R>::members);
    return out;
}

// A record read from its object: members this version does not know stay
// with it; an object already in the written form stands for the record's
// text. Case packets keep their whole object.
template <typename R>
DemoRecord<R> readRecord(const Json& element)
{
    // The three ways out differ in what goes along with the record: its unknown members, its
    // finished JSON text, or nothing. The last is for an object that reads well but would be
    // written differently, say with a missing key or a 3.0 for an integer.
    ReadNotes notes;
    R record = readMembers<R>(element, &notes);
    if (!notes.unknown.is_null())
        return DemoRecord<R>(std::move(record), FreeJson(std::move(notes.unknown)));
    if (notes.writtenForm)
        return DemoRecord<R>(std::move(record), element.dump());
    return DemoRecord<R>(std::move(record));
}

// ---- The state object's lists of records, in the order they are written.

template <typename R>
struct ListMember {
    using Record = R;
    // Ties a list's key in the document to its field in the state and its field in the changes, so
    // reading, writing and copying go over the same entries.
    const char* key;
    DemoList<R> DemoSurfaceState::*list;
    // None: the list is never changed (case packets are written back as read).
    std::optional<DemoList<R>> DemoSurfaceStateChanges::*change;
};

template <typename R>
constexpr ListMember<R> list(const char* key, DemoList<R> DemoSurfaceState::*field,
                             std::optional<DemoList<R>> DemoSurfaceStateChanges::*change)
{
    return {key, field, change};
}

using S = DemoSurfaceState;
using C = DemoSurfaceStateChanges;
// The lists are written in this order. The type is spelled out for casePackets because nullptr
// gives the compiler nothing to deduce it from. A list added here is read, written, copied and
// counted as known without further code.
constexpr std::tuple stateLists{
    list("recipients", &S::recipients, &C::recipients),
    list("vaultEntries", &S::vaultEntries, &C::vaultEntries),
    list("businessVaults", &S::businessVaults, &C::businessVaults),
    list("vaults", &S::vaults, &C::vaults),
    list("accessRoles", &S::accessRoles, &C::accessRoles),
    list("accessRoleEvents", &S::accessRoleEvents, &C::accessRoleEvents),
    list<DemoCasePacket>("casePackets", &S::casePackets, nullptr),
    list("recipientInvitations", &S::recipientInvitations, &C::recipientInvitations),
    list("ownerNotifications", &S::ownerNotifications, &C::ownerNotifications),
    list("reviewInvitations", &S::reviewInvitations, &C::reviewInvitations),
    list("reviewComments", &S::reviewComments, &C::reviewComments),
    list("reviewAccessLog", &S::reviewAccessLog, &C::reviewAccessLog),
};

// The entries have different types, so `f` must be generic. It is called for each entry and cannot
// stop early; a search has to skip the rest itself.
template <typename F>
void forEachList(F&& f)
{
    std::apply([&](const auto&... lists) { (f(lists), ...); }, stateLists);
}

// Whether `member` of a record in the state's list `listKey` is one of the
// record's lists of text. Case packets are written back as read.
bool isRecordTextList(const std::string& listKey, const std::string& memberKey)
{
    bool found = false;
    forEachList([&](const auto& list) {
        using R = typename std::remove_cvref_t<decltype(list)>::Record;
        // With case packets left out, their fractions stay numbers, as they must to be written
        // back unchanged.
        if constexpr (!keepsSource<R>) {
            if (found || listKey != list.key)
                return;
            std::apply(
                [&](const auto&... members) {
                    // The field's C++ type decides, so a table row added with a QStringList field
                    // is covered without a change here.
                    found = ((std::is_same_v<typename std::remove_cvref_t<decltype(members)>::Type, QStringList>
                              && memberKey == members.key)
                             || ...);
                },
                Codec<R>::members);
        }
    });
    return found;
}

template <typename R>
DemoList<R> readList(const Json& state, const char* key)
{
    // An absent or null list is empty. One bad record, in contrast, fails the whole read: the
    // exception leaves this function and no partial list is returned.
    DemoList<R> out;
    const auto it = state.find(key);
    if (it == state.end() || it->is_null())
        return out;
    const std::string where = std::string("state.") + key;
    if (!it->is_array())
        fail(where, "not an array");
    out.reserve(qsizetype(it->size()));
    std::size_t index = 0;
    for (const Json& element : *it) {
        // Tested outside the try block, so that this failure, which already names the index, does
        // not get the place put in front a second time.
        if (!element.is_object())
            fail(where + "[" + std::to_string(index) + "]", "not an object");
        // The record's own failure knows its type and key but not its position, which is added
        // here: a fault in the third recipient starts with "state.recipients[2] ".
        try {
            out.append(readRecord<R>(element));
        } catch (const DemoSurfaceFormatException& e) {
            // Where in the document, then what (the record's key, never its value).
            throw DemoSurfaceFormatException(QString::fromStdString(where + "[" + std::to_string(index) + "] ")
                                             + e.message());
        }
        ++index;
    }
    return out;
}

// Builds the list as a JSON value from the records' fields, where appendList() takes the text that
// each record holds.
template <typename R>
Json listJson(const DemoList<R>& list)
{
    Json out = Json::array();
    for (const DemoRecord<R>& record : list)
        out.push_back(record->toJson());
    return out;
}

// The key is put between quotes without escaping, which works because it comes from stateLists and
// its names contain nothing to escape.
template <typename R>
void appendList(std::string& out, const char* key, const DemoList<R>& list)
{
    out += '"';
    out += key;
    out += "\":[";
    bool first = true;
    for (const DemoRecord<R>& record : list) {
        if (!first)
            out += ',';
        first = false;
        out += record.json();
    }
    out += ']';
}

// Each member as ',"key":value', compact.
void appendMembers(std::string& out, const FreeJson& members)
{
    // The comma comes first, so at least one member must already stand in the object; with no
    // members nothing is added. Keys go through dump() because they come from the document and may
    // need escaping.
    for (const auto& [key, value] : members.json().items()) {
        out += ',';
        out += Json(key).dump();
        out += ':';
        out += value.dump();
    }
}

// The length of the records' texts plus one for each comma. It serves to reserve memory, so it
// need not be exact.
template <typename R>
std::size_t listSize(const DemoList<R>& list)
{
    std::size_t size = 0;
    for (const DemoRecord<R>& record : list)
        size += record.json().size() + 1;
    return size;
}

// The members of an object whose keys are not among known's.
Json membersNotIn(const Json& object, const Json& known)
{
    // Compares keys of the top level only. An unknown key inside a known member is not reported,
    // and the order of the unknown ones is kept.
    Json out = Json::object();
    for (const auto& [key, value] : object.items())
        if (!known.contains(key))
            out[key] = value;
    return out;
}

// Builds the document as nlohmann's own parser does, except that a fraction
// that stands directly in a record's list of text is kept as the text it was
// written as ("2.50" stays "2.50"), since such a list holds each element's
// text form. Case packets are written back as read and keep their numbers.
class DocumentParser {
public:
    // Without exceptions a syntax error is recorded in the DOM builder and makes the callbacks
    // return false, which fromText() turns into its own exception.
    explicit DocumentParser(Json& root) : m_dom(root, /*allow_exceptions=*/false) {}

    // The argument is evaluated first, so the value is in the DOM before scalar() forgets the key
    // that led to it.
    bool null() { return scalar(m_dom.null()); }
    bool boolean(bool value) { return scalar(m_dom.boolean(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(m_dom.number_integer(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(m_dom.number_unsigned(value)); }
    // `written` is the number as it stood in the text. An integer too large for 64 bits arrives
    // here as well and so keeps its digits in a list of text.
    bool number_float(Json::number_float_t value, const std::string& written)
    {
        if (inRecordTextList()) {
            // A copy, because the DOM builder's string() takes a reference it may change, while
            // `written` is const.
            std::string text = written;
            return scalar(m_dom.string(text));
        }
        return scalar(m_dom.number_float(value, written));
    }
    bool string(std::string& value) { return scalar(m_dom.string(value)); }
    bool binary(Json::binary_t& value) { return scalar(m_dom.binary(value)); }
    // Remembered until the value follows: a container takes the key into the path, a scalar lets
    // it go.
    bool key(std::string& value)
    {
        m_pendingKey = value;
        return m_dom.key(value);
    }
    // The DOM builder is called before the level is added to the path, as it is an argument of
    // open().
    bool start_object(std::size_t size) { return open(false, m_dom.start_object(size)); }
    bool start_array(std::size_t size) { return open(true, m_dom.start_array(size)); }
    bool end_object() { return close(m_dom.end_object()); }
    bool end_array() { return close(m_dom.end_array()); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return m_dom.parse_error(position, token, error);
    }
    bool errored() const { return m_dom.is_errored(); }

private:
    // One open container. Together the levels tell where in the document the next value belongs.
    struct Level {
        std::string key; // under which the container stands in its object; "" in an array
        bool array;
    };

    // Clearing the key keeps a later container in an array from inheriting the name of a value
    // that came before it.
    bool scalar(bool ok)
    {
        m_pendingKey.clear();
        return ok;
    }
    bool open(bool array, bool ok)
    {
        // An element of an array finds no pending key and gets "". The clear that follows is
        // needed because a moved-from string has no defined content.
        m_path.push_back({std::move(m_pendingKey), array});
        m_pendingKey.clear();
        return ok;
    }
    bool close(bool ok)
    {
        // Each end event matches an earlier start event, so the path is not empty here.
        m_path.pop_back();
        m_pendingKey.clear();
        return ok;
    }
    // document { "state": { list: [ { key: [ here ] } ] } }, for the record
    // lists and their lists of text that this version knows: members it does
    // not know are kept as they were written.
    bool inRecordTextList() const
    {
        // The five levels are document, state, list, record and the member's array. A number in an
        // array nested one deeper sees six levels and stays a number. The cheap tests come first;
        // the table is searched only when the shape fits.
        return m_path.size() == 5 && !m_path[0].array && m_path[1].key == "state" && !m_path[1].array
               && m_path[2].array && !m_path[3].array && m_path[4].array
               && isRecordTextList(m_path[2].key, m_path[4].key);
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::vector<Level> m_path;
    std::string m_pendingKey;
};

} // namespace

// Cuts toward zero and clamps: 2.9 gives 2, -2.9 gives -2 and 1e30 gives the largest 64-bit value.
// The argument must be a number.
std::int64_t demoIntegerPart(const OrderedJson& number)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // This has to come before is_number_integer(), which is true for unsigned values too; 2^63
    // would otherwise become negative instead of being clamped.
    if (number.is_number_unsigned()) {
        const auto u = number.get<std::uint64_t>();
        return u > std::uint64_t(largest) ? largest : std::int64_t(u);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    const double d = std::trunc(number.get<double>());
    // 2^63 is the first double beyond the range; everything below converts.
    if (d >= 9223372036854775808.0)
        return largest;
    // -2^63 is itself the smallest value, so equality gives the same result as a conversion;
    // anything below it would be undefined to convert.
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
}

// A string gives its content without quotes, any other value its compact JSON: true gives "true",
// null gives "null" and {"a": 1} gives {"a":1}. A text "1" and a number 1 can no longer be told
// apart afterwards.
QString demoTextForm(const OrderedJson& value)
{
    if (value.is_string())
        return text(value);
    return QString::fromStdString(value.dump());
}

// The value is shared and const, so copying a FreeJson copies a pointer, and a change means making
// a new one. The default is an empty object, not null, so its members can be walked without a
// test.
FreeJson::FreeJson() : m_value(std::make_shared<const OrderedJson>(OrderedJson::object())) {}
FreeJson::FreeJson(OrderedJson value) : m_value(std::make_shared<const OrderedJson>(std::move(value))) {}

// ---- The records' two directions, from their tables

DemoRecipient DemoRecipient::fromJson(const OrderedJson& json) { return readMembers<DemoRecipient>(json); }
OrderedJson DemoRecipient::toJson() const { return writeMembers(*this); }
// The fromJson() functions of the records pass no notes, so unknown members are left behind;
// readList() goes through readRecord() to keep them.
DemoVaultEntry DemoVaultEntry::fromJson(const OrderedJson& json) { return readMembers<DemoVaultEntry>(json); }
OrderedJson DemoVaultEntry::toJson() const { return writeMembers(*this); }
DemoVault DemoVault::fromJson(const OrderedJson& json) { return readMembers<DemoVault>(json); }
OrderedJson DemoVault::toJson() const { return writeMembers(*this); }
DemoBusinessVault DemoBusinessVault::fromJson(const OrderedJson& json) { return readMembers<DemoBusinessVault>(json); }
OrderedJson DemoBusinessVault::toJson() const { return writeMembers(*this); }
DemoAccessRole DemoAccessRole::fromJson(const OrderedJson& json) { return readMembers<DemoAccessRole>(json); }
OrderedJson DemoAccessRole::toJson() const { return writeMembers(*this); }
DemoAccessEvent DemoAccessEvent::fromJson(const OrderedJson& json) { return readMembers<DemoAccessEvent>(json); }
OrderedJson DemoAccessEvent::toJson() const { return writeMembers(*this); }
DemoCasePacket DemoCasePacket::fromJson(const OrderedJson& json) { return readMembers<DemoCasePacket>(json); }
// The source wins over the fields, so a packet that was read comes back with its unknown members
// and its own key order. One without a source is written from the table.
OrderedJson DemoCasePacket::toJson() const { return source ? source->json() : writeMembers(*this); }
DemoRecipientInvitation DemoRecipientInvitation::fromJson(const OrderedJson& json)
{
    return readMembers<DemoRecipientInvitation>(json);
}
OrderedJson DemoRecipientInvitation::toJson() const { return writeMembers(*this); }
DemoOwnerNotification DemoOwnerNotification::fromJson(const OrderedJson& json)
{
    return readMembers<DemoOwnerNotification>(json);
}
OrderedJson DemoOwnerNotification::toJson() const { return writeMembers(*this); }
DemoReviewInvitation DemoReviewInvitation::fromJson(const OrderedJson& json)
{
    return readMembers<DemoReviewInvitation>(json);
}
OrderedJson DemoReviewInvitation::toJson() const { return writeMembers(*this); }
DemoReviewComment DemoReviewComment::fromJson(const OrderedJson& json) { return readMembers<DemoReviewComment>(json); }
OrderedJson DemoReviewComment::toJson() const { return writeMembers(*this); }
DemoReviewAccessLog DemoReviewAccessLog::fromJson(const OrderedJson& json)
{
    return readMembers<DemoReviewAccessLog>(json);
}
OrderedJson DemoReviewAccessLog::toJson() const { return writeMembers(*this); }
DemoPelloryDelivery DemoPelloryDelivery::fromJson(const OrderedJson& json)
{
    return readMembers<DemoPelloryDelivery>(json);
}
OrderedJson DemoPelloryDelivery::toJson() const { return writeMembers(*this); }

// ---- Changed copies

DemoRecipient DemoRecipient::copyWith(const QString& newName, const Changes& changes) const
{
    DemoRecipient out = *this;
    out.name = newName;
    // An absent email means "leave as it is", so removing it needs its own flag, and the flag wins
    // if both are given. Phone works the same way; company, notes, language and role can be
    // replaced here but not removed.
    if (changes.clearEmail)
        out.email.reset();
    else if (changes.email)
        out.email = changes.email;
    if (changes.clearPhone)
        out.phone.reset();
    else if (changes.phone)
        out.phone = changes.phone;
    if (changes.company)
        out.company = changes.company;
    if (changes.deliverySections)
        out.deliverySections = *changes.deliverySections;
    if (changes.notes)
        out.notes = changes.notes;
    if (changes.preferredLanguage)
        out.preferredLanguage = changes.preferredLanguage;
    if (changes.role)
        out.role = changes.role;
    return out;
}

// Changes what is given and keeps the rest. Only the display name can be removed; a timezone or
// archive time can be replaced but not taken back to none.
DemoVault DemoVault::copyWith(const Changes& changes) const
{
    DemoVault out = *this;
    if (changes.name)
        out.name = *changes.name;
    if (changes.clearDisplayName)
        out.displayName.reset();
    else if (changes.displayName)
        out.displayName = changes.displayName;
    if (changes.timezone)
        out.timezone = changes.timezone;
    if (changes.archivedAt)
        out.archivedAt = changes.archivedAt;
    return out;
}

// `archived` and the reason are independent: setting archived to false leaves the old reason in
// place unless clearArchiveReason is set as well.
DemoBusinessVault DemoBusinessVault::copyWith(const Changes& changes) const
{
    DemoBusinessVault out = *this;
    if (changes.businessName)
        out.businessName = *changes.businessName;
    if (changes.archived)
        out.archived = *changes.archived;
    if (changes.clearArchiveReason)
        out.archiveReason.reset();
    else if (changes.archiveReason)
        out.archiveReason = changes.archiveReason;
    if (changes.orderIndex)
        out.orderIndex = *changes.orderIndex;
    return out;
}

DemoAccessRole DemoAccessRole::copyWith(const QString& newStatus) const
{
    DemoAccessRole out = *this;
    out.status = newStatus;
    return out;
}

// Status and last action time are replaced in each copy. An absent registration time keeps the
// earlier one, so a later status change does not lose it.
DemoRecipientInvitation DemoRecipientInvitation::copyWith(const QString& newStatus, const QString& newLastActionAt,
                                                          const std::optional<QString>& newRegisteredAt,
                                                          const Changes& changes) const
{
    DemoRecipientInvitation out = *this;
    out.status = newStatus;
    out.lastActionAt = newLastActionAt;
    if (newRegisteredAt)
        out.registeredAt = newRegisteredAt;
    if (changes.message)
        out.message = changes.message;
    if (changes.sentAt)
        out.sentAt = changes.sentAt;
    if (changes.expiresAt)
        out.expiresAt = *changes.expiresAt;
    return out;
}

// Goes one way: it marks the notification as read and changes nothing else, so a second call gives
// the same result.
DemoOwnerNotification DemoOwnerNotification::copyWith() const
{
    DemoOwnerNotification out = *this;
    out.read = true;
    return out;
}

// With no status and no changes the result is a plain copy. The two times can be moved on but not
// removed.
DemoReviewInvitation DemoReviewInvitation::copyWith(const std::optional<QString>& newStatus,
                                                    const Changes& changes) const
{
    DemoReviewInvitation out = *this;
    if (newStatus)
        out.status = *newStatus;
    if (changes.acceptedAt)
        out.acceptedAt = changes.acceptedAt;
    if (changes.lastActiveAt)
        out.lastActiveAt = changes.lastActiveAt;
    return out;
}

// Status and update time are taken together, so a caller cannot change the one without giving a
// value for the other.
DemoReviewComment DemoReviewComment::copyWith(const QString& newStatus, const QString& newUpdatedAt) const
{
    DemoReviewComment out = *this;
    out.status = newStatus;
    out.updatedAt = newUpdatedAt;
    return out;
}

// Matrix and settings are replaced as a whole, not merged: a caller that changes one recipient
// must pass the other recipients' entries too.
DemoPelloryDelivery DemoPelloryDelivery::copyWith(const Changes& changes) const
{
    DemoPelloryDelivery out = *this;
    if (changes.matrix)
        out.matrix = *changes.matrix;
    if (changes.settings)
        out.settings = *changes.settings;
    return out;
}

// Tells three cases apart: none when the recipient has no entry, an empty list when the entry is
// null or an empty array, and the texts otherwise.
std::optional<QStringList> DemoPelloryDelivery::matrixFor(const QString& recipientId) const
{
    const auto it = matrix.json().find(utf8(recipientId));
    if (it == matrix.json().end())
        return std::nullopt;
    return textList(it->is_null() ? nullptr : &*it, "pelloryDelivery.matrix");
}

// ---- DemoSurfaceState

DemoSurfaceState DemoSurfaceState::copyWith(Changes changes) const
{
    DemoSurfaceState out = *this;
    // The null test skips case packets, which have no field in the changes. `changes` was taken by
    // value, so its lists can be moved out instead of copied.
    forEachList([&](const auto& list) {
        if (list.change && changes.*list.change)
            out.*list.list = std::move(*(changes.*list.change));
    });
    if (changes.pelloryDelivery)
        out.pelloryDelivery = std::move(*changes.pelloryDelivery);
    // Clearing wins over a new viewer, and with neither the current one stays. The owner and the
    // unknown members come along with the copy above.
    if (changes.clearViewer)
        out.activeBeneficiaryViewerId.reset();
    else if (changes.activeBeneficiaryViewerId)
        out.activeBeneficiaryViewerId = std::move(changes.activeBeneficiaryViewerId);
    return out;
}

DemoSurfaceState DemoSurfaceState::fromJson(const OrderedJson& document, bool* isNewer)
{
    // Set before the first check, so the caller's flag has a defined value even when an exception
    // follows.
    if (isNewer)
        *isNewer = false;
    if (!document.is_object())
        fail("document", "not an object");
    const auto version = document.find("version");
    // An absent or null version is read as the current form; older numbers pass through the same
    // reading without a conversion.
    if (version != document.end() && !version->is_null()) {
        if (!version->is_number_integer())
            fail("version", "not an integer");
        // An unsigned value is compared as such, since a very large one would turn negative as a
        // signed number and look old.
        const bool newer = version->is_number_unsigned()
                               ? version->get<std::uint64_t>() > std::uint64_t(customerSurfaceVersion)
                               : version->get<std::int64_t>() > customerSurfaceVersion;
        if (newer) {
            // Set before the attempt to read, so the caller learns of the newer version even when
            // the result is the empty state.
            if (isNewer)
                *isNewer = true;
            // Shown as far as this version reads it; never written back.
            try {
                // Taking the version out of a copy keeps the nested call from entering this branch
                // again, and as it gets no flag it cannot reset the one just set.
                Json current = document;
                current.erase("version");
                return fromJson(current);
            } catch (const DemoSurfaceFormatException&) {
                // A newer document may use forms that fail the checks here; it then gives an empty
                // state instead of an exception, unlike a document of a known version.
                return {};
            }
        }
    }
    // Static, because `state` points to it when the document has no state and is used to the end
    // of the function.
    static const Json emptyObject = Json::object();
    const Json* state = &emptyObject;
    const auto it = document.find("state");
    if (it != document.end() && !it->is_null()) {
        if (!it->is_object())
            fail("state", "not an object");
        state = &*it;
    }
    DemoSurfaceState out;
    forEachList([&](const auto& list) {
        using R = typename std::remove_cvref_t<decltype(list)>::Record;
        out.*list.list = readList<R>(*state, list.key);
    });
    const auto delivery = state->find("pelloryDelivery");
    // Without this object the delivery keeps its default, and a null is treated the same way.
    if (delivery != state->end() && !delivery->is_null())
        out.pelloryDelivery = DemoPelloryDelivery::fromJson(*delivery);
    const auto viewer = state->find("activeBeneficiaryViewerId");
    if (viewer != state->end() && !viewer->is_null()) {
        if (!viewer->is_string())
            fail("state.activeBeneficiaryViewerId", "not text");
        out.activeBeneficiaryViewerId = text(*viewer);
    }
    const auto owner = document.find("owner");
    if (owner != document.end() && !owner->is_null()) {
        if (!owner->is_string())
            fail("owner", "not text");
        out.owner = text(*owner);
    }
    static const Json knownState = DemoSurfaceState{}.toJson();
    static const Json knownDocument = Json{{"state", nullptr}, {"version", nullptr}, {"owner", nullptr}};
    out.unknownState = FreeJson(membersNotIn(*state, knownState));
    out.unknownDocument = FreeJson(membersNotIn(document, knownDocument));
    return out;
}

DemoSurfaceState DemoSurfaceState::fromText(const QString& text, bool* newer)
{
    const std::string bytes = text.toStdString();
    Json document;
    // Json::parse() would turn 2.50 into a number before the lists of text are read; this parser
    // still has the digits as written.
    DocumentParser parser(document);
    // Both results are asked for, and the message leaves out the parser's details and the text
    // itself.
    if (!Json::sax_parse(bytes, &parser) || parser.errored())
        fail("document", "not JSON");
    return fromJson(document, newer);
}

OrderedJson DemoSurfaceState::toJson() const
{
    Json out = Json::object();
    forEachList([&](const auto& list) { out[list.key] = listJson(this->*list.list); });
    out["pelloryDelivery"] = pelloryDelivery->toJson();
    out["activeBeneficiaryViewerId"] = encode(activeBeneficiaryViewerId);
    for (const auto& [key, value] : unknownState.json().items())
        out[key] = value;
    return out;
}

std::string DemoSurfaceState::toDocument() const
{
    // An estimate that saves repeated growth while appending. Unknown members are not counted, and
    // the string still grows if they need more room.
    std::size_t size = pelloryDelivery.json().size() + 512;
    forEachList([&](const auto& list) { size += listSize(this->*list.list); });
    std::string out;
    out.reserve(size);
    // The envelope and the state object in their key order; each record's part
    // is its own compact JSON, made once when the record was.
    out += "{\"state\":{";
    // A comma after each list, the last included, is right because pelloryDelivery follows in any
    // case.
    forEachList([&](const auto& list) {
        appendList(out, list.key, this->*list.list);
        out += ',';
    });
    out += "\"pelloryDelivery\":";
    out += pelloryDelivery.json();
    out += ",\"activeBeneficiaryViewerId\":";
    // Without a viewer this writes null, so the key is there either way; the owner below is left
    // out when there is none.
    out += encode(activeBeneficiaryViewerId).dump();
    appendMembers(out, unknownState);
    out += "},\"version\":";
    // Writes this code's own version and not the one that was read, so an older document takes the
    // current number when it is saved.
    out += std::to_string(customerSurfaceVersion);
    if (owner) {
        out += ",\"owner\":";
        out += encode(owner).dump();
    }
    appendMembers(out, unknownDocument);
    out += '}';
    return out;
}

} // namespace tav
