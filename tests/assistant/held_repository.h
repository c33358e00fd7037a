#pragma once

// A vault repository in memory that records the entries it is asked to
// create and, while held, keeps each create waiting until it is released;
// while refusing, fails each create.
#include "support/memory_vault_repository.h"

#include <QCoroFuture>
#include <QPromise>

#include <memory>

namespace tav::test {

class HeldRepository final : public VaultRepository {
public:
    explicit HeldRepository(std::shared_ptr<Clock> clock)
        : inner(std::make_shared<MemoryVaultRepository>(QList<VaultEntry>{}, std::move(clock)))
    {
    }
    QCoro::Task<SectionListing> entriesForSection(QString s) override { return inner->entriesForSection(s); }
    QCoro::Task<std::optional<VaultEntry>> entryById(QString id) override { return inner->entryById(id); }
    QCoro::Task<VaultEntry> create(NewVaultEntry entry) override
    {
        if (refuse)
            throw std::runtime_error("create refused");
        made.append(entry);
        if (gate) {
            QFuture<void> opened = gate->future();
            co_await opened;
            if (refuse)
                throw std::runtime_error("create refused");
        }
        QCoro::Task<VaultEntry> creating = inner->create(std::move(entry));
        VaultEntry created = co_await std::move(creating);
        ++completed;
        co_return created;
    }
    QCoro::Task<VaultEntry> update(QString id, QList<AttachmentRef> a, EntryData d, QString t) override
    {
        return inner->update(id, a, d, t);
    }
    QCoro::Task<void> remove(QString id) override { return inner->remove(id); }
    QCoro::Task<QHash<QString, int>> sectionCounts() override { return inner->sectionCounts(); }
    QCoro::Task<QList<VaultEntry>> recentActivity() override { return inner->recentActivity(); }

    int creates() const { return int(made.size()); }
    void hold()
    {
        gate = std::make_shared<QPromise<void>>();
        gate->start();
    }
    void release()
    {
        gate->finish();
        gate.reset();
    }

    std::shared_ptr<MemoryVaultRepository> inner;
    std::shared_ptr<QPromise<void>> gate;
    // Every create fails while set (a held one when released), as a vault
    // that cannot write.
    bool refuse = false;
    QList<NewVaultEntry> made;
    int completed = 0;
};

} // namespace tav::test
