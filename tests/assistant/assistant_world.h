#pragma once

// A vault in memory behind an unlocked session, on the scope's manual clock,
// for the assistant's providers and its page.
#include "features/assistant/assistant_scope.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "support/memory_vault_repository.h"
#include "support/test_scope.h"
#include "support/wait_until.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace tav::test {

// Microseconds since the epoch of a local date and hour.
inline std::int64_t localMicros(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch() * 1000;
}

inline VaultEntry entry(const QString& id, const QString& sectionId, const QString& slug, EntryData data = {})
{
    VaultEntry e;
    e.id = id;
    e.sectionId = sectionId;
    e.schemaSlug = slug;
    e.title = id;
    e.data = std::move(data);
    e.createdAt = e.updatedAt = LocalDateTime::of(2026, 1, 1, 12);
    return e;
}

// Every measured identity key filled, but those of the groups left out.
inline VaultEntry identity(const QStringList& groupsLeftOut = {}, EntryData extra = {})
{
    EntryData data = extra;
    for (const auto& [group, keys] : myIdentityCompletenessGroups())
        if (!groupsLeftOut.contains(group))
            for (const QString& key : keys)
                if (!data.contains(key))
                    data.insert(key, QStringLiteral("x"));
    return entry(QStringLiteral("me"), SectionIds::myIdentity, kMyIdentitySlug, data);
}

// The scope, its session unlocked over the entries, at 15 June 2026, 15:00.
struct AssistantWorld {
    explicit AssistantWorld(QList<VaultEntry> entries, QStringList failing = {})
    {
        t.clock->setMs(localMicros(2026, 6, 15, 15) / 1000);
        vault = std::make_shared<MemoryVaultRepository>(std::move(entries), t.clock);
        vault->failListings(std::move(failing));
        seam.make = [this](const VaultSessionUnlocked&) { return vault; };
        t.scope->registry().provide<VaultRepositorySeam>([this]() -> VaultRepositorySeam& { return seam; });
        t.scope->feature<SessionScope>().session().unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"),
                                                          std::make_shared<OwnerKeyMaterial>());
        // Every source has answered once the identity is read.
        EXPECT_TRUE(test::waitUntil([this] { return !identityLoading(); }));
    }
    AssistantProviders& providers() { return t.scope->feature<AssistantScope>().providers(); }
    bool identityLoading() { return t.scope->feature<MyIdentityScope>().providers().entry().isLoading(); }

    test::TestScope t;
    std::shared_ptr<MemoryVaultRepository> vault;
    VaultRepositorySeam seam;
};

} // namespace tav::test
