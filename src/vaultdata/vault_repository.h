#pragma once

#include "core/live_query.h"
#include "core/tav_exception.h"
#include "vaultdata/models.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tav {

// An operation that the repository's state refuses ("No entry with id …").
class VaultStateError : public TavException {
public:
    explicit VaultStateError(const QString& message) : TavException(QStringLiteral("StateError"), message) {}
};

// A stored entry that could not be opened or read: it is left out of its
// section, and asking for it by id fails with this error naming the id.
class VaultEntryUnreadableException : public TavException {
public:
    explicit VaultEntryUnreadableException(const QString& id)
        : TavException(QStringLiteral("VaultEntryUnreadableException"),
                       QStringLiteral("the stored entry %1 cannot be opened or read").arg(id)),
          m_id(id)
    {
    }
    const QString& id() const { return m_id; }

private:
    QString m_id;
};

// What a new entry is made of.
struct NewVaultEntry {
    QString schemaSlug;
    QString sectionId;
    QString title;
    EntryData data;
    QList<AttachmentRef> attachments;
};

// A section's entries, newest first, and how many stored entries of it could
// not be opened or read and are left out.
struct SectionListing {
    QList<VaultEntry> entries;
    int skipped = 0;

    friend bool operator==(const SectionListing&, const SectionListing&) = default;
};

// The only access path to the owner's vault entries. Every operation is
// asynchronous; `changes` carries one event after every successful write.
// Repositories are shared: an operation keeps its repository alive until it
// completes, so disposing or dropping one never frees what a running operation
// uses.
class VaultRepository : public std::enable_shared_from_this<VaultRepository> {
public:
    virtual ~VaultRepository() = default;

    virtual QCoro::Task<SectionListing> entriesForSection(QString sectionId) = 0;
    virtual QCoro::Task<std::optional<VaultEntry>> entryById(QString id) = 0;
    virtual QCoro::Task<VaultEntry> create(NewVaultEntry entry) = 0;
    virtual QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> attachments, EntryData data,
                                           QString title) = 0;
    virtual QCoro::Task<void> remove(QString id) = 0;
    // Entries per section; sections without entries are absent.
    virtual QCoro::Task<QHash<QString, int>> sectionCounts() = 0;
    // The six entries updated last, newest first.
    virtual QCoro::Task<QList<VaultEntry>> recentActivity() = 0;

    ChangeStream& changes() { return m_changes; }
    // Ends the change stream; the repository answers calls no longer needed.
    // The session it read for is over: the encrypted repository refuses every
    // read from then on, also one still running, with VaultLockedException.
    virtual void dispose()
    {
        m_disposed = true;
        m_changes.end();
    }
    bool disposed() const { return m_disposed; }

protected:
    ChangeStream m_changes;
    bool m_disposed = false;
};

// The repository while no session is unlocked: every operation fails with
// VaultLockedException and its change stream has ended.
class LockedVaultRepository final : public VaultRepository {
public:
    LockedVaultRepository() { m_changes.end(); }

    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override;
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override;
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override;
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> attachments, EntryData data,
                                   QString title) override;
    QCoro::Task<void> remove(QString id) override;
    QCoro::Task<QHash<QString, int>> sectionCounts() override;
    QCoro::Task<QList<VaultEntry>> recentActivity() override;
};

} // namespace tav
