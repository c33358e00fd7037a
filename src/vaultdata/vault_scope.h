#pragma once

#include "core/async_value.h"
#include "core/live_query.h"
#include "platform/private_files.h"
#include "vaultdata/health_score.h"
#include "vaultdata/vault_repository.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

namespace tav {

class AssetsTransport;
class AttachmentPipeline;
class Clock;
class CoreLib;
class ExportFileSaver;
class VaultExportService;
class ScopeRegistry;
class VaultSessionController;
struct VaultSessionUnlocked;

// Makes the repository of an unlocked session in place of the encrypted one.
// Tools and tests provide it in the registry before the vault scope is built
// (a repository in memory, say); the application never does.
struct VaultRepositorySeam {
    std::function<std::shared_ptr<VaultRepository>(const VaultSessionUnlocked&)> make;
};

// How the export's saver puts the bytes into the file it writes. Tests provide
// it in the registry before the vault scope is built, to stand in for the
// file's own write (a disk that fills up halfway, say); the application never
// does.
struct ExportFileWriteSeam {
    FileWriteStep write;
};

// The vault's objects: the assets transport (made once), the repository of the
// current session (the locked one while no session is unlocked; a new one on
// every change of the session, the old one disposed), the session's attachment
// pipeline (none while locked), the export over both (made again with them),
// the export's file saver (made once) and the live values the pages read from
// the repository. The live values are kept across repositories: each follows
// the new repository from loading again.
class VaultScope : public QObject {
    Q_OBJECT
public:
    explicit VaultScope(ScopeRegistry& scope);
    ~VaultScope() override;

    AssetsTransport& assetsTransport() { return *m_transport; }
    // The same transport, for work that may outlive the page that started it.
    std::shared_ptr<AssetsTransport> sharedAssetsTransport() const { return m_transport; }
    std::shared_ptr<VaultRepository> repository() const { return m_repository; }
    // True exactly while the repository is the locked one.
    bool locked() const { return m_locked; }
    // The pipeline of the unlocked session's attachments; none while locked.
    std::shared_ptr<AttachmentPipeline> attachmentPipeline() const { return m_pipeline; }
    // The export over the current repository and pipeline.
    std::shared_ptr<VaultExportService> vaultExportService() const { return m_exportService; }
    ExportFileSaver& exportFileSaver() { return *m_saver; }

    // A section's entries and skipped count: first read, then again after
    // every change of the repository.
    LiveQuery<SectionListing>& sectionEntries(const QString& sectionId);
    // Asks a section's entries anew when its live value ended in a failure;
    // one that still follows the repository answers the next change anyway.
    void invalidateSection(const QString& sectionId);
    // Entries per section, following every change.
    LiveQuery<QHash<QString, int>>& sectionCounts();
    // The six entries updated last, following every change.
    LiveQuery<QList<VaultEntry>>& recentActivity();
    // The health score of the section counts: loading and failure pass through.
    const AsyncValue<HealthScore>& healthScore() const { return m_health; }
    // One entry as the repository had it when first asked; it does not follow
    // changes, only a new repository.
    LiveQuery<std::optional<VaultEntry>>& entryById(const QString& id);

Q_SIGNALS:
    // A new repository, and with it a new pipeline and export service.
    void repositoryChanged();
    void healthScoreChanged();

private:
    void rebuild();
    void followRepository();

    VaultSessionController& m_session;
    CoreLib& m_core;
    std::function<std::shared_ptr<VaultRepository>(const VaultSessionUnlocked&)> m_makeCrypto;
    std::shared_ptr<AssetsTransport> m_transport;
    std::shared_ptr<VaultRepository> m_repository;
    std::shared_ptr<AttachmentPipeline> m_pipeline;
    std::shared_ptr<VaultExportService> m_exportService;
    std::unique_ptr<ExportFileSaver> m_saver;
    Clock& m_clock;
    bool m_locked = true;
    QHash<QString, LiveQuery<SectionListing>*> m_sections;
    LiveQuery<QHash<QString, int>>* m_counts = nullptr;
    LiveQuery<QList<VaultEntry>>* m_recent = nullptr;
    QHash<QString, LiveQuery<std::optional<VaultEntry>>*> m_entries;
    AsyncValue<HealthScore> m_health = AsyncValue<HealthScore>::loading();
};

} // namespace tav
