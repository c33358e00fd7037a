#pragma once

// A vault repository held in memory, for tools and tests that show pages over
// given entries without the native core or the services: provided through
// VaultRepositorySeam, it stands behind every unlocked session of the scope.
// The application never builds one.

#include "core/clock.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_repository.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tav {

class MemoryVaultRepository final : public VaultRepository {
public:
    MemoryVaultRepository(QList<VaultEntry> entries, std::shared_ptr<Clock> clock)
        : m_entries(std::move(entries)), m_clock(std::move(clock))
    {
    }

    // Entries of the JSON list in FILE, each an object of the VaultEntry
    // fields: "id", "sectionId", "schemaSlug", "title", "data",
    // "attachments", "restrictedPostDeath", "destroyOnDeath", "createdAt",
    // "updatedAt" (the flags may be left out). Throws std::runtime_error
    // naming the file and the first fault.
    static QList<VaultEntry> readEntries(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        const QByteArray bytes = file.readAll();
        const auto json = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        if (json.is_discarded() || !json.is_array())
            throw std::runtime_error(path.toStdString() + ": not a JSON list of entries");
        QList<VaultEntry> entries;
        for (const auto& item : json) {
            const auto text = [&item](const char* key) {
                const auto it = item.find(key);
                return it != item.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
            };
            const auto flag = [&item](const char* key) {
                const auto it = item.find(key);
                return it != item.end() && it->is_boolean() && it->get<bool>();
            };
            if (!item.is_object() || text("id").isEmpty() || text("sectionId").isEmpty())
                throw std::runtime_error(path.toStdString() + ": entry " + std::to_string(entries.size() + 1) +
                                         " lacks an \"id\" or a \"sectionId\"");
            try {
                VaultEntry entry = decodeEntryPayload(QByteArray::fromStdString(item.dump()), text("id"), text("sectionId"));
                entry.sectionId = text("sectionId");
                entry.restrictedPostDeath = flag("restrictedPostDeath");
                entry.destroyOnDeath = flag("destroyOnDeath");
                entries.append(std::move(entry));
            } catch (const std::exception& e) {
                throw std::runtime_error(path.toStdString() + ": entry " + std::to_string(entries.size() + 1) + ": " +
                                         e.what());
            }
        }
        return entries;
    }

    // The listings of these sections fail from now on, as a section whose
    // entries cannot be opened.
    void failListings(QStringList sectionIds) { m_failingSections = std::move(sectionIds); }

    QCoro::Task<SectionListing> entriesForSection(QString sectionId) override
    {
        if (m_failingSections.contains(sectionId))
            throw VaultStateError(QStringLiteral("Section ") + sectionId + QStringLiteral(" cannot be read"));
        SectionListing listing;
        for (const VaultEntry& entry : std::as_const(m_entries))
            if (entry.sectionId == sectionId)
                listing.entries.append(entry);
        newestFirst(listing.entries);
        co_return listing;
    }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override
    {
        for (const VaultEntry& entry : std::as_const(m_entries))
            if (entry.id == id)
                co_return entry;
        co_return std::nullopt;
    }
    QCoro::Task<VaultEntry> create(NewVaultEntry made) override
    {
        VaultEntry entry;
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entry.sectionId = made.sectionId;
        entry.schemaSlug = made.schemaSlug;
        entry.title = made.title;
        entry.data = made.data;
        entry.attachments = made.attachments;
        entry.destroyOnDeath = deriveDestroyOnDeath(made.sectionId, made.data);
        entry.createdAt = entry.updatedAt = LocalDateTime::fromEpochMicros(m_clock->nowMicros());
        m_entries.append(entry);
        m_changes.send();
        co_return entry;
    }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> attachments, EntryData data, QString title) override
    {
        for (VaultEntry& entry : m_entries) {
            if (entry.id != id)
                continue;
            entry.attachments = attachments;
            entry.destroyOnDeath = deriveDestroyOnDeath(entry.sectionId, data);
            entry.data = std::move(data);
            entry.title = title;
            entry.updatedAt = LocalDateTime::fromEpochMicros(m_clock->nowMicros());
            m_changes.send();
            // A copy: GCC moves out of a reference named by co_return, which
            // would empty the stored entry.
            co_return VaultEntry(entry);
        }
        throw VaultStateError(QStringLiteral("No entry with id ") + id);
    }
    QCoro::Task<void> remove(QString id) override
    {
        m_entries.removeIf([&id](const VaultEntry& entry) { return entry.id == id; });
        m_changes.send();
        co_return;
    }
    QCoro::Task<QHash<QString, int>> sectionCounts() override
    {
        QHash<QString, int> counts;
        for (const VaultEntry& entry : std::as_const(m_entries))
            ++counts[entry.sectionId];
        co_return counts;
    }
    QCoro::Task<QList<VaultEntry>> recentActivity() override
    {
        QList<VaultEntry> all = m_entries;
        newestFirst(all);
        co_return all.mid(0, 6);
    }

private:
    static void newestFirst(QList<VaultEntry>& entries)
    {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const VaultEntry& a, const VaultEntry& b) { return a.updatedAt > b.updatedAt; });
    }

    QList<VaultEntry> m_entries;
    std::shared_ptr<Clock> m_clock;
    QStringList m_failingSections;
};

} // namespace tav
