#pragma once

#include "core/named_exception.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tav {

// The customer-surface document: the records that the owner's and the
// beneficiary's surfaces share, kept on this machine under one preference key
// as one JSON text. Every record is a plain value; a stored record is held as
// a DemoRecord<R>, immutable and shared, which also keeps its compact JSON so
// that writing the whole document again costs one copy per unchanged record.

inline const QString customerSurfaceKey = QStringLiteral("testavia.customer-surface");
inline constexpr int customerSurfaceVersion = 10;
inline const QString defaultBusinessVaultId = QStringLiteral("biz-default");
inline const QString demoVaultOwnerId = QStringLiteral("demo-user-00000000-0000-0000-0000-000000000001");
inline const QString demoUserId = QStringLiteral("demo-user");

using OrderedJson = nlohmann::ordered_json;

// The document, or a part of it, does not have the form it must have.
using DemoSurfaceFormatException = NamedException<"DemoSurfaceFormatException">;

// A JSON object carried as it was read and written back the same: member order,
// integers and fractions kept. Immutable and shared.
class FreeJson {
public:
    FreeJson(); // {}
    explicit FreeJson(OrderedJson value);
    const OrderedJson& json() const { return *m_value; }
    bool operator==(const FreeJson& other) const { return json() == other.json(); }

private:
    std::shared_ptr<const OrderedJson> m_value;
};

struct DemoRecipientChanges {
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> company;
    std::optional<QStringList> deliverySections;
    std::optional<QString> notes;
    std::optional<QString> preferredLanguage;
    std::optional<QString> role;
    bool clearEmail = false;
    bool clearPhone = false;
};

struct DemoRecipient {
    QString id;
    QString scope = QStringLiteral("personal");
    QString name;
    std::optional<QString> email;
    std::optional<QString> relationship;
    std::optional<QString> phone;
    std::optional<QString> preferredLanguage;
    std::optional<QString> notes;
    std::optional<QString> company;
    std::optional<QString> role;
    QStringList deliverySections;
    std::optional<FreeJson> metadata;
    QString createdAt;

    using Changes = DemoRecipientChanges;
    // The name always replaces; a clear flag empties its field whatever the
    // change gives; other given changes replace, absent ones keep.
    DemoRecipient copyWith(const QString& newName, const Changes& changes = {}) const;

    static DemoRecipient fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoRecipient&) const = default;
};

struct DemoVaultEntry {
    QString id;
    QString ownerId;
    QString vaultType = QStringLiteral("personal");
    std::optional<QString> businessVaultId;
    QString sectionId;
    QString title;
    FreeJson data;
    QStringList assignedRecipientIds;
    std::optional<FreeJson> beneficiarySplit; // an object of numbers
    QString createdAt;
    QString updatedAt;

    static DemoVaultEntry fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoVaultEntry&) const = default;
};

struct DemoVaultChanges {
    std::optional<QString> name;
    std::optional<QString> displayName;
    std::optional<QString> timezone;
    std::optional<QString> archivedAt;
    bool clearDisplayName = false;
};

struct DemoVault {
    QString id;
    QString ownerId;
    QString vaultType = QStringLiteral("personal");
    QString name;
    std::optional<QString> displayName;
    std::optional<QString> timezone;
    QString createdAt;
    std::optional<QString> archivedAt;

    using Changes = DemoVaultChanges;
    DemoVault copyWith(const Changes& changes) const;

    static DemoVault fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoVault&) const = default;
};

struct DemoBusinessVaultChanges {
    std::optional<QString> businessName;
    std::optional<bool> archived;
    std::optional<QString> archiveReason;
    std::optional<std::int64_t> orderIndex;
    bool clearArchiveReason = false;
};

struct DemoBusinessVault {
    QString id;
    QString userId;
    QString businessName;
    std::optional<QString> businessType;
    std::optional<QString> description;
    QString createdAt;
    bool archived = false;
    std::optional<QString> archiveReason;
    std::int64_t orderIndex = 0;
    bool welcomeSeen = false;

    using Changes = DemoBusinessVaultChanges;
    DemoBusinessVault copyWith(const Changes& changes) const;

    static DemoBusinessVault fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoBusinessVault&) const = default;
};

struct DemoAccessRole {
    QString id;
    QString ownerId;
    QString recipientId;
    QString roleType;
    QStringList sectionScope;
    std::optional<QString> permissionLevel;
    std::optional<QString> permissionTemplate;
    std::optional<QString> notes;
    QString status = QStringLiteral("active");
    std::optional<FreeJson> metadata;
    QString createdAt;

    DemoAccessRole copyWith(const QString& newStatus) const;

    static DemoAccessRole fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoAccessRole&) const = default;
};

struct DemoAccessEvent {
    QString id;
    QString ownerId;
    std::optional<QString> accessRoleId;
    QString eventType;
    std::optional<FreeJson> details;
    QString createdAt;

    static DemoAccessEvent fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoAccessEvent&) const = default;
};

// Read with the document and written back exactly as read: nothing in the
// application makes or changes one.
struct DemoCasePacket {
    QString id;
    QString ownerId;
    std::optional<QString> recipientId;
    std::optional<QString> recipientEmail;
    QString professionalId;
    QString professionalName;
    QStringList sections;
    std::optional<QString> message;
    QString deliveryMethod = QStringLiteral("portal");
    std::optional<QString> expiresAt;
    bool passwordProtected = false;
    QString status = QStringLiteral("sent");
    QString createdAt;
    // The object it was read from; written back in its place when present.
    std::optional<FreeJson> source;

    static DemoCasePacket fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoCasePacket&) const = default;
};

struct DemoRecipientInvitationChanges {
    std::optional<QString> message;
    std::optional<QString> sentAt;
    std::optional<QString> expiresAt;
};

struct DemoRecipientInvitation {
    QString id;
    QString ownerId;
    QString recipientId;
    QString recipientEmail;
    QString token;
    std::optional<QString> message;
    QString status = QStringLiteral("pending");
    QString expiresAt;
    QString createdAt;
    std::optional<QString> sentAt;
    std::optional<QString> registeredAt;
    QString lastActionAt;

    using Changes = DemoRecipientInvitationChanges;
    // registeredAt none keeps the old one.
    DemoRecipientInvitation copyWith(const QString& newStatus, const QString& newLastActionAt,
                                     const std::optional<QString>& newRegisteredAt, const Changes& changes = {}) const;

    static DemoRecipientInvitation fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoRecipientInvitation&) const = default;
};

struct DemoOwnerNotification {
    QString type = QStringLiteral("beneficiary_registered");
    QString id;
    QString recipientId;
    QString recipientName;
    std::optional<QString> changedFields;
    QString createdAt;
    bool read = false;

    // The same notice, read.
    DemoOwnerNotification copyWith() const;

    static DemoOwnerNotification fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoOwnerNotification&) const = default;
};

struct DemoReviewInvitationChanges {
    std::optional<QString> acceptedAt;
    std::optional<QString> lastActiveAt;
};

struct DemoReviewInvitation {
    QString id;
    QString ownerId;
    QString reviewerEmail;
    std::optional<QString> reviewerName;
    QString token;
    std::optional<QString> message;
    QStringList scope;
    QString status = QStringLiteral("pending");
    QString expiresAt;
    QString createdAt;
    std::optional<QString> acceptedAt;
    std::optional<QString> lastActiveAt;

    using Changes = DemoReviewInvitationChanges;
    // A status of none keeps the old one.
    DemoReviewInvitation copyWith(const std::optional<QString>& newStatus, const Changes& changes = {}) const;

    static DemoReviewInvitation fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoReviewInvitation&) const = default;
};

struct DemoReviewComment {
    QString id;
    QString invitationId;
    std::optional<QString> entryId;
    std::optional<QString> entryType;
    QString body;
    QString status = QStringLiteral("open");
    std::optional<QString> reviewerName;
    std::optional<QString> sender;
    std::optional<QString> parentId;
    QString createdAt;
    QString updatedAt;

    DemoReviewComment copyWith(const QString& newStatus, const QString& newUpdatedAt) const;

    static DemoReviewComment fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoReviewComment&) const = default;
};

struct DemoReviewAccessLog {
    QString id;
    QString invitationId;
    std::optional<QString> reviewerName;
    QString action;
    std::optional<QString> entryId;
    QString createdAt;

    static DemoReviewAccessLog fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoReviewAccessLog&) const = default;
};

struct DemoPelloryDeliveryChanges {
    std::optional<FreeJson> matrix;
    std::optional<FreeJson> settings;
};

struct DemoPelloryDelivery {
    FreeJson settings;
    FreeJson matrix; // per business recipient id, an array of section names

    using Changes = DemoPelloryDeliveryChanges;
    DemoPelloryDelivery copyWith(const Changes& changes) const;
    // The matrix's sections of one recipient, each as text; none when the
    // matrix has no key for it.
    std::optional<QStringList> matrixFor(const QString& recipientId) const;

    static DemoPelloryDelivery fromJson(const OrderedJson& json);
    OrderedJson toJson() const;
    bool operator==(const DemoPelloryDelivery&) const = default;
};

// A stored record: immutable, shared by every state that holds it, with its
// compact JSON text made once.
//
// A record read with members this version does not know (a later version's
// fields) keeps them: they follow its own members in its JSON, also after the
// record is replaced by a changed copy of it (replaced()).
template <typename R>
class DemoRecord {
public:
    DemoRecord(R value) : m_node(std::make_shared<const Node>(Node{value, value.toJson().dump(), {}})) {}
    // With its JSON text already made; it must be what toJson() would give.
    DemoRecord(R value, std::string json) : m_node(std::make_shared<const Node>(Node{std::move(value), std::move(json), {}})) {}
    // With members unknown to this version (an object), written after its own.
    DemoRecord(R value, FreeJson unknown)
        : m_node(std::make_shared<const Node>(Node{value, withMembers(value.toJson(), unknown), unknown}))
    {
    }
    const R& operator*() const { return m_node->value; }
    const R* operator->() const { return &m_node->value; }
    const R& value() const { return m_node->value; }
    // The record's compact JSON, keys in the document's order.
    const std::string& json() const { return m_node->json; }
    // The members this version did not know when the record was read.
    const FreeJson& unknown() const { return m_node->unknown; }
    // A changed copy of the record's value, keeping its unknown members.
    DemoRecord replaced(R value) const
    {
        return unknown().json().empty() ? DemoRecord(std::move(value)) : DemoRecord(std::move(value), unknown());
    }
    bool operator==(const DemoRecord& other) const
    {
        return m_node == other.m_node || (value() == other.value() && unknown() == other.unknown());
    }

private:
    static std::string withMembers(OrderedJson json, const FreeJson& unknown)
    {
        for (const auto& [key, member] : unknown.json().items())
            json[key] = member;
        return json.dump();
    }
    struct Node {
        R value;
        std::string json;
        FreeJson unknown;
    };
    std::shared_ptr<const Node> m_node;
};

template <typename R>
using DemoList = QList<DemoRecord<R>>;

struct DemoSurfaceStateChanges {
    std::optional<DemoList<DemoRecipient>> recipients;
    std::optional<DemoList<DemoVaultEntry>> vaultEntries;
    std::optional<DemoList<DemoVault>> vaults;
    std::optional<DemoList<DemoBusinessVault>> businessVaults;
    std::optional<DemoList<DemoAccessRole>> accessRoles;
    std::optional<DemoList<DemoAccessEvent>> accessRoleEvents;
    std::optional<DemoList<DemoRecipientInvitation>> recipientInvitations;
    std::optional<DemoList<DemoOwnerNotification>> ownerNotifications;
    std::optional<DemoList<DemoReviewInvitation>> reviewInvitations;
    std::optional<DemoList<DemoReviewComment>> reviewComments;
    std::optional<DemoList<DemoReviewAccessLog>> reviewAccessLog;
    std::optional<DemoRecord<DemoPelloryDelivery>> pelloryDelivery;
    std::optional<QString> activeBeneficiaryViewerId;
    bool clearViewer = false;
};

struct DemoSurfaceState {
    DemoList<DemoRecipient> recipients;
    DemoList<DemoVaultEntry> vaultEntries;
    DemoList<DemoVault> vaults;
    DemoList<DemoBusinessVault> businessVaults;
    DemoList<DemoAccessRole> accessRoles;
    DemoList<DemoAccessEvent> accessRoleEvents;
    DemoList<DemoCasePacket> casePackets;
    DemoList<DemoRecipientInvitation> recipientInvitations;
    DemoList<DemoOwnerNotification> ownerNotifications;
    DemoList<DemoReviewInvitation> reviewInvitations;
    DemoList<DemoReviewComment> reviewComments;
    DemoList<DemoReviewAccessLog> reviewAccessLog;
    DemoRecord<DemoPelloryDelivery> pelloryDelivery = DemoPelloryDelivery{};
    std::optional<QString> activeBeneficiaryViewerId;
    // The tag of the owner the document belongs to (session/device_owner.h),
    // the document's member "owner"; none in an earlier build's document.
    std::optional<QString> owner;
    // Members of the state object and of the document that this version does
    // not know, written back after its own.
    FreeJson unknownState;
    FreeJson unknownDocument;

    // Everything but the case packets; clearViewer empties the viewer whatever
    // activeBeneficiaryViewerId says.
    using Changes = DemoSurfaceStateChanges;
    DemoSurfaceState copyWith(Changes changes) const;

    // Reads a document; throws DemoSurfaceFormatException, naming where, when
    // any part of it is not of its form. Nothing of a bad document survives.
    // A "version" that is not an integer is such a fault. A document of a
    // later version (a larger "version") is read as far as this version can,
    // and *newer is set: its reader must never write it back. When its records
    // are not of the forms known here it reads as the empty state, not as a
    // fault.
    static DemoSurfaceState fromJson(const OrderedJson& document, bool* newer = nullptr);
    static DemoSurfaceState fromText(const QString& text, bool* newer = nullptr);
    // The state object alone.
    OrderedJson toJson() const;
    // The whole document {"state":…,"version":10,"owner":…}, compact, the
    // owner only when there is one. Built from each
    // record's kept text: the same bytes as dumping toJson() in its envelope.
    std::string toDocument() const;
    bool operator==(const DemoSurfaceState&) const = default;
};

// A JSON number's integer part, held within the 64-bit range (1e300 gives the
// largest 64-bit integer, -1e300 the smallest). The value must be a number.
std::int64_t demoIntegerPart(const OrderedJson& number);

// The text form a list of text takes of one element: a text as it is, any
// other value as its compact JSON (3 -> "3", true -> "true", null -> "null").
QString demoTextForm(const OrderedJson& value);

} // namespace tav
