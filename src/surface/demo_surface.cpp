#include "surface/demo_surface.h"

#include <cmath>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace tav {

namespace {

using Json = OrderedJson;

[[noreturn]] void fail(const std::string& where, const char* what)
{
    throw DemoSurfaceFormatException(QString::fromStdString(where) + QStringLiteral(": ") + QLatin1String(what));
}

QString text(const Json& value) { return QString::fromStdString(value.get_ref<const std::string&>()); }
std::string utf8(const QString& value) { return value.toStdString(); }

// Reads the members of one record object; every read names the key in its
// failure, never the value.
class Reader {
public:
    Reader(const Json& object, std::string where) : m_object(object), m_where(std::move(where))
    {
        if (!m_object.is_object())
            fail(m_where, "not an object");
    }

    // Absent or null: nullptr.
    const Json* member(const char* key) const
    {
        const auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    QString id() const
    {
        const Json* value = member("id");
        if (!value)
            fail(at("id"), "missing");
        if (!value->is_string())
            fail(at("id"), "not text");
        return text(*value);
    }
    QString string(const char* key, const QString& fallback = {}) const
    {
        const Json* value = member(key);
        if (!value)
            return fallback;
        if (!value->is_string())
            fail(at(key), "not text");
        return text(*value);
    }
    std::optional<QString> optionalString(const char* key) const
    {
        if (!member(key))
            return std::nullopt;
        return string(key);
    }
    bool boolean(const char* key, bool fallback) const
    {
        const Json* value = member(key);
        if (!value)
            return fallback;
        if (!value->is_boolean())
            fail(at(key), "not a boolean");
        return value->get<bool>();
    }
    // Any number's integer part, held within the 64-bit range.
    std::int64_t integer(const char* key) const
    {
        const Json* value = member(key);
        if (!value)
            return 0;
        if (value->is_number_integer() && !value->is_number_unsigned())
            return value->get<std::int64_t>();
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                               : std::int64_t(u);
        }
        if (!value->is_number_float())
            fail(at(key), "not a number");
        const double d = std::trunc(value->get<double>());
        // 2^63 is the first double beyond the range; everything below converts.
        if (d >= 9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::max();
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(d);
    }
    QStringList strings(const char* key) const { return textList(member(key), at(key)); }
    FreeJson object(const char* key) const
    {
        const std::optional<FreeJson> value = optionalObject(key);
        return value ? *value : FreeJson();
    }
    std::optional<FreeJson> optionalObject(const char* key) const
    {
        const Json* value = member(key);
        if (!value)
            return std::nullopt;
        if (!value->is_object())
            fail(at(key), "not an object");
        return FreeJson(*value);
    }
    std::optional<FreeJson> optionalNumberObject(const char* key) const
    {
        std::optional<FreeJson> value = optionalObject(key);
        if (value)
            for (const auto& [name, number] : value->json().items())
                if (!number.is_number())
                    fail(at(key) + "." + name, "not a number");
        return value;
    }

    static QStringList textList(const Json* value, const std::string& where)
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

private:
    std::string at(const char* key) const { return m_where + "." + key; }

    const Json& m_object;
    std::string m_where;
};

Json optionalText(const std::optional<QString>& value) { return value ? Json(utf8(*value)) : Json(nullptr); }
Json optionalObject(const std::optional<FreeJson>& value) { return value ? value->json() : Json(nullptr); }
Json textArray(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(utf8(value));
    return out;
}

// Whether a record object that R::fromJson read is already in the form its
// toJson() writes (every key in the table's order, no null where the table
// gives a value, texts and integers as they are written), so that its own
// compact text stands for the record. Case packets are written back as read.
template <typename R>
bool inWrittenForm(const Json& object)
{
    if constexpr (std::is_same_v<R, DemoCasePacket>) {
        return true;
    } else {
        static const Json written = R{}.toJson();
        if (object.size() != written.size())
            return false;
        auto it = object.begin();
        for (auto expected = written.begin(); expected != written.end(); ++expected, ++it) {
            if (it.key() != expected.key())
                return false;
            const Json& value = *it;
            if (expected->is_null())
                continue; // a nullable field: any value fromJson took is written back the same
            if (value.is_null())
                return false;
            if (expected->is_array()) {
                for (const Json& element : value)
                    if (!element.is_string())
                        return false;
            } else if (expected->is_number_integer()) {
                if (!value.is_number_integer()
                    || (value.is_number_unsigned()
                        && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
                    return false;
            }
        }
        return true;
    }
}

// The members of an object whose keys are not among known's.
Json membersNotIn(const Json& object, const Json& known)
{
    Json out = Json::object();
    for (const auto& [key, value] : object.items())
        if (!known.contains(key))
            out[key] = value;
    return out;
}

// A record read from its object: members this version does not know stay
// with it. Case packets keep their whole object already.
template <typename R>
DemoRecord<R> readRecord(const Json& element)
{
    R record = R::fromJson(element);
    if constexpr (!std::is_same_v<R, DemoCasePacket>) {
        static const Json written = R{}.toJson();
        Json unknown = membersNotIn(element, written);
        if (!unknown.empty())
            return DemoRecord<R>(std::move(record), FreeJson(std::move(unknown)));
    }
    if (inWrittenForm<R>(element))
        return DemoRecord<R>(std::move(record), element.dump());
    return DemoRecord<R>(std::move(record));
}

template <typename R>
DemoList<R> readList(const Json& state, const char* key)
{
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
        if (!element.is_object())
            fail(where + "[" + std::to_string(index) + "]", "not an object");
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

template <typename R>
Json listJson(const DemoList<R>& list)
{
    Json out = Json::array();
    for (const DemoRecord<R>& record : list)
        out.push_back(record->toJson());
    return out;
}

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
    for (const auto& [key, value] : members.json().items()) {
        out += ',';
        out += Json(key).dump();
        out += ':';
        out += value.dump();
    }
}

template <typename R>
std::size_t listSize(const DemoList<R>& list)
{
    std::size_t size = 0;
    for (const DemoRecord<R>& record : list)
        size += record.json().size() + 1;
    return size;
}

// Builds the document as nlohmann's own parser does, except that a fraction
// that stands directly in a record's list of text is kept as the text it was
// written as ("2.50" stays "2.50"), since such a list holds each element's
// text form. Case packets are written back as read and keep their numbers.
class DocumentParser {
public:
    explicit DocumentParser(Json& root) : m_dom(root, /*allow_exceptions=*/false) {}

    bool null() { return scalar(m_dom.null()); }
    bool boolean(bool value) { return scalar(m_dom.boolean(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(m_dom.number_integer(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(m_dom.number_unsigned(value)); }
    bool number_float(Json::number_float_t value, const std::string& written)
    {
        if (inRecordTextList()) {
            std::string text = written;
            return scalar(m_dom.string(text));
        }
        return scalar(m_dom.number_float(value, written));
    }
    bool string(std::string& value) { return scalar(m_dom.string(value)); }
    bool binary(Json::binary_t& value) { return scalar(m_dom.binary(value)); }
    bool key(std::string& value)
    {
        m_pendingKey = value;
        return m_dom.key(value);
    }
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
    struct Level {
        std::string key; // under which the container stands in its object; "" in an array
        bool array;
    };

    bool scalar(bool ok)
    {
        m_pendingKey.clear();
        return ok;
    }
    bool open(bool array, bool ok)
    {
        m_path.push_back({std::move(m_pendingKey), array});
        m_pendingKey.clear();
        return ok;
    }
    bool close(bool ok)
    {
        m_path.pop_back();
        m_pendingKey.clear();
        return ok;
    }
    // document { "state": { list: [ { key: [ here ] } ] } }, for the record
    // lists and their lists of text that this version knows: members it does
    // not know are kept as they were written.
    bool inRecordTextList() const
    {
        static const std::set<std::string> lists{"recipients",         "vaultEntries",         "businessVaults",
                                                 "vaults",             "accessRoles",          "accessRoleEvents",
                                                 "recipientInvitations", "ownerNotifications", "reviewInvitations",
                                                 "reviewComments",     "reviewAccessLog"};
        static const std::set<std::string> textLists{"delivery_sections", "assigned_recipient_ids", "section_scope",
                                                     "scope"};
        return m_path.size() == 5 && !m_path[0].array && m_path[1].key == "state" && !m_path[1].array
               && m_path[2].array && lists.count(m_path[2].key) && !m_path[3].array && m_path[4].array
               && textLists.count(m_path[4].key);
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::vector<Level> m_path;
    std::string m_pendingKey;
};

} // namespace

QString demoTextForm(const OrderedJson& value)
{
    if (value.is_string())
        return text(value);
    return QString::fromStdString(value.dump());
}

FreeJson::FreeJson() : m_value(std::make_shared<const OrderedJson>(OrderedJson::object())) {}
FreeJson::FreeJson(OrderedJson value) : m_value(std::make_shared<const OrderedJson>(std::move(value))) {}

// ---- DemoRecipient

DemoRecipient DemoRecipient::copyWith(const QString& newName, const Changes& changes) const
{
    DemoRecipient out = *this;
    out.name = newName;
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

DemoRecipient DemoRecipient::fromJson(const OrderedJson& json)
{
    const Reader r(json, "recipient");
    DemoRecipient out;
    out.id = r.id();
    out.scope = r.string("scope", QStringLiteral("personal"));
    out.name = r.string("name");
    out.email = r.optionalString("email");
    out.relationship = r.optionalString("relationship");
    out.phone = r.optionalString("phone");
    out.preferredLanguage = r.optionalString("preferred_language");
    out.notes = r.optionalString("notes");
    out.company = r.optionalString("company");
    out.role = r.optionalString("role");
    out.deliverySections = r.strings("delivery_sections");
    out.metadata = r.optionalObject("metadata");
    out.createdAt = r.string("created_at");
    return out;
}

OrderedJson DemoRecipient::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["scope"] = utf8(scope);
    out["name"] = utf8(name);
    out["email"] = optionalText(email);
    out["relationship"] = optionalText(relationship);
    out["phone"] = optionalText(phone);
    out["preferred_language"] = optionalText(preferredLanguage);
    out["notes"] = optionalText(notes);
    out["company"] = optionalText(company);
    out["role"] = optionalText(role);
    out["delivery_sections"] = textArray(deliverySections);
    out["metadata"] = optionalObject(metadata);
    out["created_at"] = utf8(createdAt);
    return out;
}

// ---- DemoVaultEntry

DemoVaultEntry DemoVaultEntry::fromJson(const OrderedJson& json)
{
    const Reader r(json, "vault entry");
    DemoVaultEntry out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.vaultType = r.string("vault_type", QStringLiteral("personal"));
    out.businessVaultId = r.optionalString("business_vault_id");
    out.sectionId = r.string("section_id");
    out.title = r.string("title");
    out.data = r.object("data");
    out.assignedRecipientIds = r.strings("assigned_recipient_ids");
    out.beneficiarySplit = r.optionalNumberObject("beneficiary_split");
    out.createdAt = r.string("created_at");
    out.updatedAt = r.string("updated_at");
    return out;
}

OrderedJson DemoVaultEntry::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["vault_type"] = utf8(vaultType);
    out["business_vault_id"] = optionalText(businessVaultId);
    out["section_id"] = utf8(sectionId);
    out["title"] = utf8(title);
    out["data"] = data.json();
    out["assigned_recipient_ids"] = textArray(assignedRecipientIds);
    out["beneficiary_split"] = optionalObject(beneficiarySplit);
    out["created_at"] = utf8(createdAt);
    out["updated_at"] = utf8(updatedAt);
    return out;
}

// ---- DemoVault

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

DemoVault DemoVault::fromJson(const OrderedJson& json)
{
    const Reader r(json, "vault");
    DemoVault out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.vaultType = r.string("vault_type", QStringLiteral("personal"));
    out.name = r.string("name");
    out.displayName = r.optionalString("display_name");
    out.timezone = r.optionalString("timezone");
    out.createdAt = r.string("created_at");
    out.archivedAt = r.optionalString("archived_at");
    return out;
}

OrderedJson DemoVault::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["vault_type"] = utf8(vaultType);
    out["name"] = utf8(name);
    out["display_name"] = optionalText(displayName);
    out["timezone"] = optionalText(timezone);
    out["created_at"] = utf8(createdAt);
    out["archived_at"] = optionalText(archivedAt);
    return out;
}

// ---- DemoBusinessVault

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

DemoBusinessVault DemoBusinessVault::fromJson(const OrderedJson& json)
{
    const Reader r(json, "business vault");
    DemoBusinessVault out;
    out.id = r.id();
    out.userId = r.string("user_id");
    out.businessName = r.string("business_name");
    out.businessType = r.optionalString("business_type");
    out.description = r.optionalString("description");
    out.createdAt = r.string("created_at");
    out.archived = r.boolean("archived", false);
    out.archiveReason = r.optionalString("archive_reason");
    out.orderIndex = r.integer("order_index");
    out.welcomeSeen = r.boolean("welcome_seen", false);
    return out;
}

OrderedJson DemoBusinessVault::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["user_id"] = utf8(userId);
    out["business_name"] = utf8(businessName);
    out["business_type"] = optionalText(businessType);
    out["description"] = optionalText(description);
    out["created_at"] = utf8(createdAt);
    out["archived"] = archived;
    out["archive_reason"] = optionalText(archiveReason);
    out["order_index"] = orderIndex;
    out["welcome_seen"] = welcomeSeen;
    return out;
}

// ---- DemoAccessRole

DemoAccessRole DemoAccessRole::copyWith(const QString& newStatus) const
{
    DemoAccessRole out = *this;
    out.status = newStatus;
    return out;
}

DemoAccessRole DemoAccessRole::fromJson(const OrderedJson& json)
{
    const Reader r(json, "access role");
    DemoAccessRole out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.recipientId = r.string("recipient_id");
    out.roleType = r.string("role_type");
    out.sectionScope = r.strings("section_scope");
    out.permissionLevel = r.optionalString("permission_level");
    out.permissionTemplate = r.optionalString("permission_template");
    out.notes = r.optionalString("notes");
    out.status = r.string("status", QStringLiteral("active"));
    out.metadata = r.optionalObject("metadata");
    out.createdAt = r.string("created_at");
    return out;
}

OrderedJson DemoAccessRole::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["recipient_id"] = utf8(recipientId);
    out["role_type"] = utf8(roleType);
    out["section_scope"] = textArray(sectionScope);
    out["permission_level"] = optionalText(permissionLevel);
    out["permission_template"] = optionalText(permissionTemplate);
    out["notes"] = optionalText(notes);
    out["status"] = utf8(status);
    out["metadata"] = optionalObject(metadata);
    out["created_at"] = utf8(createdAt);
    return out;
}

// ---- DemoAccessEvent

DemoAccessEvent DemoAccessEvent::fromJson(const OrderedJson& json)
{
    const Reader r(json, "access event");
    DemoAccessEvent out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.accessRoleId = r.optionalString("access_role_id");
    out.eventType = r.string("event_type");
    out.details = r.optionalObject("details");
    out.createdAt = r.string("created_at");
    return out;
}

OrderedJson DemoAccessEvent::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["access_role_id"] = optionalText(accessRoleId);
    out["event_type"] = utf8(eventType);
    out["details"] = optionalObject(details);
    out["created_at"] = utf8(createdAt);
    return out;
}

// ---- DemoCasePacket

DemoCasePacket DemoCasePacket::fromJson(const OrderedJson& json)
{
    const Reader r(json, "case packet");
    DemoCasePacket out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.recipientId = r.optionalString("recipient_id");
    out.recipientEmail = r.optionalString("recipient_email");
    out.professionalId = r.string("professional_id");
    out.professionalName = r.string("professional_name");
    out.sections = r.strings("sections");
    out.message = r.optionalString("message");
    out.deliveryMethod = r.string("delivery_method", QStringLiteral("portal"));
    out.expiresAt = r.optionalString("expires_at");
    out.passwordProtected = r.boolean("password_protected", false);
    out.status = r.string("status", QStringLiteral("sent"));
    out.createdAt = r.string("created_at");
    out.source = FreeJson(json);
    return out;
}

OrderedJson DemoCasePacket::toJson() const
{
    if (source)
        return source->json();
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["recipient_id"] = optionalText(recipientId);
    out["recipient_email"] = optionalText(recipientEmail);
    out["professional_id"] = utf8(professionalId);
    out["professional_name"] = utf8(professionalName);
    out["sections"] = textArray(sections);
    out["message"] = optionalText(message);
    out["delivery_method"] = utf8(deliveryMethod);
    out["expires_at"] = optionalText(expiresAt);
    out["password_protected"] = passwordProtected;
    out["status"] = utf8(status);
    out["created_at"] = utf8(createdAt);
    return out;
}

// ---- DemoRecipientInvitation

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
    return out;
}

DemoRecipientInvitation DemoRecipientInvitation::fromJson(const OrderedJson& json)
{
    const Reader r(json, "recipient invitation");
    DemoRecipientInvitation out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.recipientId = r.string("recipient_id");
    out.recipientEmail = r.string("recipient_email");
    out.token = r.string("token");
    out.message = r.optionalString("message");
    out.status = r.string("status", QStringLiteral("pending"));
    out.expiresAt = r.string("expires_at");
    out.createdAt = r.string("created_at");
    out.sentAt = r.optionalString("sent_at");
    out.registeredAt = r.optionalString("registered_at");
    out.lastActionAt = r.string("last_action_at");
    return out;
}

OrderedJson DemoRecipientInvitation::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["recipient_id"] = utf8(recipientId);
    out["recipient_email"] = utf8(recipientEmail);
    out["token"] = utf8(token);
    out["message"] = optionalText(message);
    out["status"] = utf8(status);
    out["expires_at"] = utf8(expiresAt);
    out["created_at"] = utf8(createdAt);
    out["sent_at"] = optionalText(sentAt);
    out["registered_at"] = optionalText(registeredAt);
    out["last_action_at"] = utf8(lastActionAt);
    return out;
}

// ---- DemoOwnerNotification

DemoOwnerNotification DemoOwnerNotification::copyWith() const
{
    DemoOwnerNotification out = *this;
    out.read = true;
    return out;
}

DemoOwnerNotification DemoOwnerNotification::fromJson(const OrderedJson& json)
{
    const Reader r(json, "owner notification");
    DemoOwnerNotification out;
    out.id = r.id();
    out.type = r.string("type", QStringLiteral("beneficiary_registered"));
    out.recipientId = r.string("recipientId");
    out.recipientName = r.string("recipientName");
    out.changedFields = r.optionalString("changedFields");
    out.createdAt = r.string("createdAt");
    out.read = r.boolean("read", false);
    return out;
}

OrderedJson DemoOwnerNotification::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["type"] = utf8(type);
    out["recipientId"] = utf8(recipientId);
    out["recipientName"] = utf8(recipientName);
    out["changedFields"] = optionalText(changedFields);
    out["createdAt"] = utf8(createdAt);
    out["read"] = read;
    return out;
}

// ---- DemoReviewInvitation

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

DemoReviewInvitation DemoReviewInvitation::fromJson(const OrderedJson& json)
{
    const Reader r(json, "review invitation");
    DemoReviewInvitation out;
    out.id = r.id();
    out.ownerId = r.string("owner_id");
    out.reviewerEmail = r.string("reviewer_email");
    out.reviewerName = r.optionalString("reviewer_name");
    out.token = r.string("token");
    out.message = r.optionalString("message");
    out.scope = r.strings("scope");
    out.status = r.string("status", QStringLiteral("pending"));
    out.expiresAt = r.string("expires_at");
    out.createdAt = r.string("created_at");
    out.acceptedAt = r.optionalString("accepted_at");
    out.lastActiveAt = r.optionalString("last_active_at");
    return out;
}

OrderedJson DemoReviewInvitation::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["owner_id"] = utf8(ownerId);
    out["reviewer_email"] = utf8(reviewerEmail);
    out["reviewer_name"] = optionalText(reviewerName);
    out["token"] = utf8(token);
    out["message"] = optionalText(message);
    out["scope"] = textArray(scope);
    out["status"] = utf8(status);
    out["expires_at"] = utf8(expiresAt);
    out["created_at"] = utf8(createdAt);
    out["accepted_at"] = optionalText(acceptedAt);
    out["last_active_at"] = optionalText(lastActiveAt);
    return out;
}

// ---- DemoReviewComment

DemoReviewComment DemoReviewComment::copyWith(const QString& newStatus, const QString& newUpdatedAt) const
{
    DemoReviewComment out = *this;
    out.status = newStatus;
    out.updatedAt = newUpdatedAt;
    return out;
}

DemoReviewComment DemoReviewComment::fromJson(const OrderedJson& json)
{
    const Reader r(json, "review comment");
    DemoReviewComment out;
    out.id = r.id();
    out.invitationId = r.string("invitation_id");
    out.entryId = r.optionalString("entry_id");
    out.entryType = r.optionalString("entry_type");
    out.body = r.string("body");
    out.status = r.string("status", QStringLiteral("open"));
    out.reviewerName = r.optionalString("reviewer_name");
    out.sender = r.optionalString("sender");
    out.parentId = r.optionalString("parent_id");
    out.createdAt = r.string("created_at");
    out.updatedAt = r.string("updated_at");
    return out;
}

OrderedJson DemoReviewComment::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["invitation_id"] = utf8(invitationId);
    out["entry_id"] = optionalText(entryId);
    out["entry_type"] = optionalText(entryType);
    out["body"] = utf8(body);
    out["status"] = utf8(status);
    out["reviewer_name"] = optionalText(reviewerName);
    out["sender"] = optionalText(sender);
    out["parent_id"] = optionalText(parentId);
    out["created_at"] = utf8(createdAt);
    out["updated_at"] = utf8(updatedAt);
    return out;
}

// ---- DemoReviewAccessLog

DemoReviewAccessLog DemoReviewAccessLog::fromJson(const OrderedJson& json)
{
    const Reader r(json, "review access log");
    DemoReviewAccessLog out;
    out.id = r.id();
    out.invitationId = r.string("invitation_id");
    out.reviewerName = r.optionalString("reviewer_name");
    out.action = r.string("action");
    out.entryId = r.optionalString("entry_id");
    out.createdAt = r.string("created_at");
    return out;
}

OrderedJson DemoReviewAccessLog::toJson() const
{
    Json out = Json::object();
    out["id"] = utf8(id);
    out["invitation_id"] = utf8(invitationId);
    out["reviewer_name"] = optionalText(reviewerName);
    out["action"] = utf8(action);
    out["entry_id"] = optionalText(entryId);
    out["created_at"] = utf8(createdAt);
    return out;
}

// ---- DemoPelloryDelivery

DemoPelloryDelivery DemoPelloryDelivery::copyWith(const Changes& changes) const
{
    DemoPelloryDelivery out = *this;
    if (changes.matrix)
        out.matrix = *changes.matrix;
    if (changes.settings)
        out.settings = *changes.settings;
    return out;
}

std::optional<QStringList> DemoPelloryDelivery::matrixFor(const QString& recipientId) const
{
    const auto it = matrix.json().find(utf8(recipientId));
    if (it == matrix.json().end())
        return std::nullopt;
    return Reader::textList(it->is_null() ? nullptr : &*it, "pelloryDelivery.matrix");
}

DemoPelloryDelivery DemoPelloryDelivery::fromJson(const OrderedJson& json)
{
    const Reader r(json, "state.pelloryDelivery");
    DemoPelloryDelivery out;
    out.settings = r.object("settings");
    out.matrix = r.object("matrix");
    for (const auto& [recipient, sections] : out.matrix.json().items())
        if (!sections.is_null() && !sections.is_array())
            fail("state.pelloryDelivery.matrix", "holds a value that is not an array");
    return out;
}

OrderedJson DemoPelloryDelivery::toJson() const
{
    Json out = Json::object();
    out["settings"] = settings.json();
    out["matrix"] = matrix.json();
    return out;
}

// ---- DemoSurfaceState

DemoSurfaceState DemoSurfaceState::copyWith(Changes changes) const
{
    DemoSurfaceState out = *this;
    auto take = [](auto& field, auto& given) {
        if (given)
            field = std::move(*given);
    };
    take(out.recipients, changes.recipients);
    take(out.vaultEntries, changes.vaultEntries);
    take(out.vaults, changes.vaults);
    take(out.businessVaults, changes.businessVaults);
    take(out.accessRoles, changes.accessRoles);
    take(out.accessRoleEvents, changes.accessRoleEvents);
    take(out.recipientInvitations, changes.recipientInvitations);
    take(out.ownerNotifications, changes.ownerNotifications);
    take(out.reviewInvitations, changes.reviewInvitations);
    take(out.reviewComments, changes.reviewComments);
    take(out.reviewAccessLog, changes.reviewAccessLog);
    if (changes.pelloryDelivery)
        out.pelloryDelivery = std::move(*changes.pelloryDelivery);
    if (changes.clearViewer)
        out.activeBeneficiaryViewerId.reset();
    else if (changes.activeBeneficiaryViewerId)
        out.activeBeneficiaryViewerId = std::move(changes.activeBeneficiaryViewerId);
    return out;
}

DemoSurfaceState DemoSurfaceState::fromJson(const OrderedJson& document, bool* isNewer)
{
    if (isNewer)
        *isNewer = false;
    if (!document.is_object())
        fail("document", "not an object");
    const auto version = document.find("version");
    if (version != document.end() && !version->is_null()) {
        if (!version->is_number_integer())
            fail("version", "not an integer");
        const bool newer = version->is_number_unsigned()
                               ? version->get<std::uint64_t>() > std::uint64_t(customerSurfaceVersion)
                               : version->get<std::int64_t>() > customerSurfaceVersion;
        if (newer) {
            if (isNewer)
                *isNewer = true;
            // Shown as far as this version reads it; never written back.
            try {
                Json current = document;
                current.erase("version");
                return fromJson(current);
            } catch (const DemoSurfaceFormatException&) {
                return {};
            }
        }
    }
    static const Json emptyObject = Json::object();
    const Json* state = &emptyObject;
    const auto it = document.find("state");
    if (it != document.end() && !it->is_null()) {
        if (!it->is_object())
            fail("state", "not an object");
        state = &*it;
    }
    DemoSurfaceState out;
    out.recipients = readList<DemoRecipient>(*state, "recipients");
    out.vaultEntries = readList<DemoVaultEntry>(*state, "vaultEntries");
    out.businessVaults = readList<DemoBusinessVault>(*state, "businessVaults");
    out.vaults = readList<DemoVault>(*state, "vaults");
    out.accessRoles = readList<DemoAccessRole>(*state, "accessRoles");
    out.accessRoleEvents = readList<DemoAccessEvent>(*state, "accessRoleEvents");
    out.casePackets = readList<DemoCasePacket>(*state, "casePackets");
    out.recipientInvitations = readList<DemoRecipientInvitation>(*state, "recipientInvitations");
    out.ownerNotifications = readList<DemoOwnerNotification>(*state, "ownerNotifications");
    out.reviewInvitations = readList<DemoReviewInvitation>(*state, "reviewInvitations");
    out.reviewComments = readList<DemoReviewComment>(*state, "reviewComments");
    out.reviewAccessLog = readList<DemoReviewAccessLog>(*state, "reviewAccessLog");
    const auto delivery = state->find("pelloryDelivery");
    if (delivery != state->end() && !delivery->is_null())
        out.pelloryDelivery = DemoPelloryDelivery::fromJson(*delivery);
    const auto viewer = state->find("activeBeneficiaryViewerId");
    if (viewer != state->end() && !viewer->is_null()) {
        if (!viewer->is_string())
            fail("state.activeBeneficiaryViewerId", "not text");
        out.activeBeneficiaryViewerId = text(*viewer);
    }
    static const Json knownState = DemoSurfaceState{}.toJson();
    static const Json knownDocument = Json{{"state", nullptr}, {"version", nullptr}};
    out.unknownState = FreeJson(membersNotIn(*state, knownState));
    out.unknownDocument = FreeJson(membersNotIn(document, knownDocument));
    return out;
}

DemoSurfaceState DemoSurfaceState::fromText(const QString& text, bool* newer)
{
    const std::string bytes = text.toStdString();
    Json document;
    DocumentParser parser(document);
    if (!Json::sax_parse(bytes, &parser) || parser.errored())
        fail("document", "not JSON");
    return fromJson(document, newer);
}

OrderedJson DemoSurfaceState::toJson() const
{
    Json out = Json::object();
    out["recipients"] = listJson(recipients);
    out["vaultEntries"] = listJson(vaultEntries);
    out["businessVaults"] = listJson(businessVaults);
    out["vaults"] = listJson(vaults);
    out["accessRoles"] = listJson(accessRoles);
    out["accessRoleEvents"] = listJson(accessRoleEvents);
    out["casePackets"] = listJson(casePackets);
    out["recipientInvitations"] = listJson(recipientInvitations);
    out["ownerNotifications"] = listJson(ownerNotifications);
    out["reviewInvitations"] = listJson(reviewInvitations);
    out["reviewComments"] = listJson(reviewComments);
    out["reviewAccessLog"] = listJson(reviewAccessLog);
    out["pelloryDelivery"] = pelloryDelivery->toJson();
    out["activeBeneficiaryViewerId"] = optionalText(activeBeneficiaryViewerId);
    for (const auto& [key, value] : unknownState.json().items())
        out[key] = value;
    return out;
}

std::string DemoSurfaceState::toDocument() const
{
    const Json viewer = optionalText(activeBeneficiaryViewerId);
    std::string out;
    out.reserve(listSize(recipients) + listSize(vaultEntries) + listSize(businessVaults) + listSize(vaults)
                + listSize(accessRoles) + listSize(accessRoleEvents) + listSize(casePackets)
                + listSize(recipientInvitations) + listSize(ownerNotifications) + listSize(reviewInvitations)
                + listSize(reviewComments) + listSize(reviewAccessLog) + pelloryDelivery.json().size() + 512);
    // The envelope and the state object in their key order; each record's part
    // is its own compact JSON, made once when the record was.
    out += "{\"state\":{";
    appendList(out, "recipients", recipients);
    out += ',';
    appendList(out, "vaultEntries", vaultEntries);
    out += ',';
    appendList(out, "businessVaults", businessVaults);
    out += ',';
    appendList(out, "vaults", vaults);
    out += ',';
    appendList(out, "accessRoles", accessRoles);
    out += ',';
    appendList(out, "accessRoleEvents", accessRoleEvents);
    out += ',';
    appendList(out, "casePackets", casePackets);
    out += ',';
    appendList(out, "recipientInvitations", recipientInvitations);
    out += ',';
    appendList(out, "ownerNotifications", ownerNotifications);
    out += ',';
    appendList(out, "reviewInvitations", reviewInvitations);
    out += ',';
    appendList(out, "reviewComments", reviewComments);
    out += ',';
    appendList(out, "reviewAccessLog", reviewAccessLog);
    out += ",\"pelloryDelivery\":";
    out += pelloryDelivery.json();
    out += ",\"activeBeneficiaryViewerId\":";
    out += viewer.dump();
    appendMembers(out, unknownState);
    out += "},\"version\":";
    out += std::to_string(customerSurfaceVersion);
    appendMembers(out, unknownDocument);
    out += '}';
    return out;
}

} // namespace tav
