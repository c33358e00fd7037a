#pragma once

#include "prefs/sealed_value.h"
#include "surface/demo_surface.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace tav {

class Clock;
class PreferenceStore;
class SessionSideController;

// The pseudo-random part of the store's record ids: a small non-cryptographic
// generator (splitmix64), seeded from the system's entropy unless a test or a
// tool seeds it.
class DemoIdSource {
public:
    DemoIdSource();
    explicit DemoIdSource(std::uint64_t seed) : m_state(seed) {}
    void seed(std::uint64_t seed) { m_state = seed; }
    // Uniform over 0 … 4294967295.
    std::uint32_t next();

private:
    std::uint64_t m_state;
};

// "demo_" + base 36 of the source's next value + "_" + the clock's milliseconds.
QString demoUid(DemoIdSource& ids, const Clock& clock);
// The clock's time in UTC as YYYY-MM-DDTHH:MM:SS.mmm, three more digits when the
// microsecond part is not 0, then "Z".
QString demoNowIso(const Clock& clock);
QString demoIsoTime(std::int64_t micros);

// The default business vault that every state holds.
DemoBusinessVault defaultBusinessVault();
// The state with the default business vault put in front when no business
// vault has its id; a stored one stays as it is.
DemoSurfaceState mergeSeed(const DemoSurfaceState& state);

// Owns the customer-surface state for the life of the scope. It reads the
// document once when made, then every change replaces the state whole,
// signals, and queues one write of the whole document through the preference
// store; writes are not awaited, and the file ends with the last state.
// Queries change nothing.
//
// The document holds personal data (recipients' contacts, invitation tokens,
// quick-add titles) and is read before any owner signs in, so it is stored
// sealed with the device's key (a sealed value, prefs/sealed_value.h). A
// sealed document is opened when the store is made: at once with a sealer
// that answers at once, else a moment later, with every change signal once it
// is open; changes before that are refused as below. A document an earlier
// build stored in the clear is read as it is and rewritten sealed at once, and
// so are the copies it kept aside in the clear.
//
// The document names the owner it belongs to (its "owner", a tag of the
// owner's public key, session/device_owner.h): the owner of the device's vault
// when its first record is written, kept on every rewrite. Only a document of
// the device's owner is shown and written: one naming another owner reads as
// empty and every change is refused, its stored text left byte for byte; an
// earlier build's document, naming none, is shown and is taken by the device's
// owner at their first unlock (ownerUnlocked), once. When the device's vault
// becomes another owner's (the onboarding record's key changes, and the same
// write sets the documents aside), the store reads the document again, and a
// write of the previous owner's state that was on its way is not made.
//
// Two faults of a quiet store are mended here:
// - A document that cannot be read starts the store empty (plus the default
//   business vault), but its text is kept aside under
//   customer-surface key + ".unreadable." + UTC milliseconds, an earlier copy
//   never overwritten, together with the first write, and one diagnostic line
//   names the reason, never the content.
// - A failed write keeps the state in memory (the next change writes all of
//   it again), writes one diagnostic line and emits writeFailed().
// And one of an older reader: a document of a newer version is shown as far as
// it reads, but never written: every change is refused (the state stays as
// read), with one diagnostic line and writeFailed(), and the stored text stays
// byte for byte. So is a sealed document that does not open here (a later
// form of seal, another device's key, damage): it reads as empty. Members of the document and of its records that this version
// does not know are written back with the rest.
class DemoSurfaceController : public QObject {
    Q_OBJECT
public:
    DemoSurfaceController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer, Clock& clock, DemoIdSource& ids,
                          SessionSideController& sessionSide, QObject* parent = nullptr);

    const DemoSurfaceState& state() const { return m_state; }
    // Why the stored document could not be read; empty when it could (or there
    // was none).
    const QString& unreadableReason() const { return m_unreadableReason; }
    // Whether every change is refused: the stored document is of a newer
    // version, does not open here, or is still being opened.
    bool isReadOnly() const { return !m_refusal.isEmpty(); }

    // The owner of the device's vault signed in (the tag of their key): an
    // earlier build's document is theirs from now on, and written so.
    void ownerUnlocked(const QString& ownerTag);
    // What records made now name as their owner: the document's owner, else
    // the device owner's, else fallback (no vault on this device).
    QString recordOwnerId(const QString& fallback = demoUserId) const;

    // Queries.
    std::optional<DemoRecord<DemoVault>> getVault(const QString& vaultType) const;
    // Latest updated_at first (text order); equal times keep the stored order.
    DemoList<DemoVaultEntry> getVaultEntries() const;
    DemoList<DemoVaultEntry> getEntriesAssignedTo(const QString& recipientId) const;
    // The business recipients, in stored order.
    DemoList<DemoRecipient> getRecipients() const;

    // Changes: each ends in one replacement of the state and one write.
    struct VaultSettings {
        QString displayName;
        QString name;
        std::optional<QString> timezone;
        QString vaultType;
    };
    DemoVault upsertVault(const VaultSettings& settings);
    void setVaultArchived(const QString& id);
    void deleteVault(const QString& id);
    QList<DemoVaultEntry> addVaultEntries(const QList<DemoVaultEntry>& entries);
    DemoRecipient addRecipient(const DemoRecipient& recipient);
    void updateRecipient(const QString& id, const QString& name, const DemoRecipient::Changes& changes = {});
    void removeRecipient(const QString& id);
    DemoRecipientInvitation addRecipientInvitation(const DemoRecipientInvitation& invitation);
    // Status "sent", the last action now; the message and the expiry are
    // replaced only when given; token, e-mail, creation and registration stay.
    void updateRecipientInvitation(const QString& id, const std::optional<QString>& message,
                                   const std::optional<QString>& sentAt,
                                   const std::optional<QString>& expiresAt = std::nullopt);
    // Also starts setting the session side to beneficiary, without waiting.
    void simulateRecipientRegistration(const QString& recipientId);
    // An empty list changes and writes nothing.
    void simulateBeneficiaryContactUpdate(const QString& recipientId, const QStringList& changedFields);
    // None or an empty list marks every notification.
    void markOwnerNotificationsRead(const std::optional<QStringList>& ids = std::nullopt);
    void setActiveBeneficiaryViewer();
    // Changes no record and writes nothing.
    void setDemoMode(bool enabled);

    // Business vaults, access roles and events, the business delivery
    // configuration and the review records. An id that matches nothing
    // changes no record, but its list is still replaced and written.
    // No reason clears a reason stored by an earlier archiving.
    void archiveBusinessVault(const QString& id, const std::optional<QString>& reason);
    void unarchiveBusinessVault(const QString& id);
    // The name is trimmed; a blank one keeps the old name.
    void renameBusinessVault(const QString& id, const QString& name);
    // The listed vaults take their positions as order index, then the others,
    // in stored order, from the list's length on. An unknown id, and an id
    // already listed at an earlier position, is skipped; its position number
    // is not reused.
    void reorderBusinessVaults(const QStringList& orderedIds);
    // A new active vault of the trimmed name, without a reason, created now,
    // its order index one above the highest stored (0 in an empty list), put
    // last. A blank name adds and writes nothing and answers none.
    std::optional<DemoBusinessVault> addBusinessVault(const QString& name);

    struct AccessRoleGrant {
        std::optional<QString> notes;
        QString permissionLevel;
        std::optional<QString> permissionTemplate;
        QString recipientId;
        QString roleType;
        QStringList sectionScope;
        QString status;
    };
    // Put in front, owned by recordOwnerId(), without metadata.
    DemoAccessRole addAccessRole(const AccessRoleGrant& grant);
    void updateAccessRoleStatus(const QString& id, const QString& status);
    // Put in front; the stored list is not capped.
    void logAccessEvent(const QString& accessRoleId, const QString& eventType, const FreeJson& details);
    // Latest created first (text order).
    DemoList<DemoAccessRole> getAccessRoles() const;
    // The 100 latest created, latest first.
    DemoList<DemoAccessEvent> getAccessRoleEvents() const;

    // A given part replaces its part; a part not given stays.
    void setPelloryDelivery(const std::optional<FreeJson>& matrix, const std::optional<FreeJson>& settings);

    // Put in front as given.
    DemoReviewInvitation addReviewInvitation(const DemoReviewInvitation& invitation);
    std::optional<DemoRecord<DemoReviewInvitation>> getReviewInvitationByToken(const QString& token) const;
    // Each of status, acceptedAt and lastActiveAt replaced only when given.
    void updateReviewInvitation(const QString& id, const std::optional<QString>& lastActiveAt,
                                const std::optional<QString>& acceptedAt = std::nullopt,
                                const std::optional<QString>& status = std::nullopt);
    void revokeReviewInvitation(const QString& id);
    // Put in front as given.
    DemoReviewComment addReviewComment(const DemoReviewComment& comment);
    void updateReviewCommentStatus(const QString& id, const QString& status);
    // The comment and its direct replies; replies to those stay.
    void deleteReviewComment(const QString& id);
    // Put in front; the 200 latest lines are kept.
    void logReviewAccess(const QString& action, const QString& invitationId, const std::optional<QString>& reviewerName,
                         const std::optional<QString>& entryId = std::nullopt);

    // Completes once every write started so far has landed (tests and tools).
    QCoro::Task<void> flush();

Q_SIGNALS:
    // After every change, also one that altered no record.
    void changed();
    // Each only when its list (or value) was replaced.
    void recipientsChanged();
    void vaultEntriesChanged();
    void vaultsChanged();
    void businessVaultsChanged();
    void accessRolesChanged();
    void accessRoleEventsChanged();
    void recipientInvitationsChanged();
    void ownerNotificationsChanged();
    void reviewInvitationsChanged();
    void reviewCommentsChanged();
    void reviewAccessLogChanged();
    void pelloryDeliveryChanged();
    void activeBeneficiaryViewerChanged();
    // A write of the document failed, or a change was refused; the state
    // stays as changed (or, refused, as it was).
    void writeFailed(const QString& message);
    // Every write started so far has been handed to the preference store.
    void writesLanded();

private:
    void set(DemoSurfaceState::Changes changes);
    void load();
    void emitAll();
    void adoptEarlier();
    void take(const QString& text);
    void sealClearAsides();
    QCoro::Task<void> open(QString stored, quint64 load);
    void persist();
    QCoro::Task<void> writeLoop();
    QString uid();
    QString nowIso() const;
    QString nameOf(const QString& recipientId) const;
    DemoList<DemoOwnerNotification> withNotification(DemoOwnerNotification notification) const;

    PreferenceStore& m_store;
    std::shared_ptr<ValueSealer> m_sealer;
    Clock& m_clock;
    DemoIdSource& m_ids;
    SessionSideController& m_sessionSide;
    DemoSurfaceState m_state;
    // The device owner's tag when the document was read; none without a vault.
    std::optional<QString> m_deviceOwner;
    // The tag of the owner signed in, once one is.
    std::optional<QString> m_unlockedOwner;
    // The document read names no owner and is not taken yet.
    bool m_earlier = false;
    // Counts the readings of the stored document; an opening of an earlier one
    // is dropped.
    quint64 m_loads = 0;
    // The text of an unreadable document, until it is kept aside.
    std::optional<QString> m_unreadableText;
    QString m_unreadableReason;
    // Why every change is refused; empty when changes are made.
    QString m_refusal;
    bool m_writing = false;
    bool m_writePending = false;
};

} // namespace tav
