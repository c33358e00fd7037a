/*
 * Ties the vault's objects to the session: each session change disposes the old repository and
 * pipeline, makes new ones and points the existing live queries at them. Pages can therefore hold
 * on to a query across locking and unlocking. Queries for sections and single entries are made
 * when first asked for and kept in hashes, while those for counts and recent activity exist from
 * the start. The health score is derived from the counts and has no query of its own.
 */
#include "vaultdata/vault_scope.h"

#include "bindings/core_lib.h"
#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "platform/file_dialogs.h"
#include "platform/private_files.h"
#include "platform/secure_http/http_client_factory.h"
#include "session/session_scope.h"
#include "session/vault_session.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/export/export_file_saver.h"
#include "vaultdata/export/vault_export_service.h"
#include "vaultdata/transport/http_assets_transport.h"

namespace tav {

namespace {

// The locked repository fails every query with the same error. A live query
// over it is given that failure at once instead of running a query only to
// throw it: start-up shows the locked vault's shell, and throwing there costs
// the unwinder's tables, read cold.
template <typename T>
void followUnlessLocked(LiveQuery<T>& live, bool locked, typename LiveQuery<T>::Query query, ChangeStream* changes)
{
    if (locked)
        live.fail(exceptionText(VaultLockedException()));
    else
        live.follow(std::move(query), changes);
}

} // namespace

VaultScope::VaultScope(ScopeRegistry& scope)
    : m_session(scope.get<SessionScope>().session()), m_core(scope.get<CoreLib>()),
      m_saver(std::make_unique<DialogExportSaver>(
          scope.get<FileDialogs>(), scope.has<ExportFileWriteSeam>() ? scope.get<ExportFileWriteSeam>().write : FileWriteStep())),
      m_clock(scope.get<Clock>())
{
    // The transport outlives this scope while an operation still runs; once the
    // session is gone, what is left of such an operation is refused as locked.
    m_transport = std::make_shared<HttpAssetsTransport>(scope.get<const ServiceConfig>().assetsBaseUrl,
                                                        sessionTokenGetter(m_session),
                                                        scope.get<HttpClientFactory>().create());
    Clock& clock = m_clock;
    // Each owner's writes are journalled on the device, so that a later
    // session, or tav_vault, finishes what one cut short.
    const QString stateFolder = scope.get<const DeviceStateFolder>().path;
    // Runs on each rebuild with an unlocked session, so every repository gets the keys and user id
    // of that session and a journal in that user's own folder. The transport is shared by all of
    // them.
    m_makeCrypto = [this, &clock, stateFolder](const VaultSessionUnlocked& open) -> std::shared_ptr<VaultRepository> {
        auto journal = std::make_shared<VaultWriteJournal>(VaultWriteJournal::ownerFolder(stateFolder, open.userId));
        return std::make_shared<CryptoVaultRepository>(open.keys, open.userId, m_transport, VaultCryptoService(m_core),
                                                       clock, CryptoVaultRepository::RandomBytes(), std::move(journal));
    };
    // Replaces only the maker for unlocked sessions; a locked session still gets
    // LockedVaultRepository. It has to be settled before the first rebuild below, which may
    // already call it.
    if (scope.has<VaultRepositorySeam>())
        m_makeCrypto = scope.get<VaultRepositorySeam>().make;
    m_counts = new LiveQuery<QHash<QString, int>>(this);
    m_recent = new LiveQuery<QList<VaultEntry>>(this);
    // Connected before the first rebuild, so the score hears of the counts from their first change
    // on. The error is tested first and its text passed on; a score is computed only when the
    // counts are neither failed nor loading.
    connect(m_counts, &LiveQueryBase::changed, this, [this] {
        const AsyncValue<QHash<QString, int>>& counts = m_counts->value();
        if (counts.hasError())
            m_health = AsyncValue<HealthScore>::error(counts.errorText());
        else if (counts.isLoading())
            m_health = AsyncValue<HealthScore>::loading();
        else
            m_health = AsyncValue<HealthScore>::data(computeHealthScore(counts.value()));
        Q_EMIT healthScoreChanged();
    });
    connect(&m_session, &VaultSessionController::changed, this, &VaultScope::rebuild);
    // The first repository is made here rather than on a signal, since the session may already be
    // unlocked. It comes last because followRepository uses both queries made above.
    rebuild();
}

VaultScope::~VaultScope()
{
    // A running operation may still share the repository, so letting go of the pointer would not
    // be enough: dispose ends its change stream and marks it as finished.
    if (m_repository)
        m_repository->dispose();
}

void VaultScope::rebuild()
{
    // The old objects are disposed before new ones exist, so work left over from the last session
    // is not taken for work of the next. Both pointers are null on the first run, and the pipeline
    // is also null after a locked session.
    if (m_repository)
        m_repository->dispose();
    if (m_pipeline)
        m_pipeline->dispose();
    const VaultSessionUnlocked* open = m_session.unlocked();
    if (open) {
        m_repository = m_makeCrypto(*open);
        m_pipeline = std::make_shared<AttachmentPipeline>(open->keys, open->userId, m_transport, VaultCryptoService(m_core));
    } else {
        m_repository = std::make_shared<LockedVaultRepository>();
        m_pipeline.reset();
    }
    // Made again each time because it holds the repository and pipeline it is given; the pipeline
    // is null while locked.
    m_exportService = std::make_shared<VaultExportService>(m_repository, m_pipeline, m_clock, corePrimitives(m_core));
    // Must be set before followRepository, which reads it to choose between failing the queries
    // and running them.
    m_locked = !open;
    followRepository();
    // Emitted last, so a slot finds the new repository, pipeline, export service and locked flag
    // all in place.
    Q_EMIT repositoryChanged();
}

void VaultScope::followRepository()
{
    // The lambdas capture this local copy, not the member: each query stays with the repository it
    // was started on and keeps it alive, along with the change stream that lives inside it.
    const std::shared_ptr<VaultRepository> repo = m_repository;
    ChangeStream* changes = &repo->changes();
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        const QString sectionId = it.key();
        followUnlessLocked<SectionListing>(
            *it.value(), m_locked, [repo, sectionId] { return repo->entriesForSection(sectionId); }, changes);
    }
    followUnlessLocked<QHash<QString, int>>(*m_counts, m_locked, [repo] { return repo->sectionCounts(); }, changes);
    followUnlessLocked<QList<VaultEntry>>(*m_recent, m_locked, [repo] { return repo->recentActivity(); }, changes);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const QString id = it.key();
        // With no change stream the entry is read once per repository; a later write does not
        // refresh it.
        followUnlessLocked<std::optional<VaultEntry>>(*it.value(), m_locked, [repo, id] { return repo->entryById(id); },
                                                      nullptr);
    }
}

LiveQuery<SectionListing>& VaultScope::sectionEntries(const QString& sectionId)
{
    // A new id gets a null slot, and the reference lets the query be stored right there. Later
    // calls with the same id return the same object, which the scope owns as its parent.
    auto*& query = m_sections[sectionId];
    if (!query) {
        query = new LiveQuery<SectionListing>(this);
        const std::shared_ptr<VaultRepository> repo = m_repository;
        followUnlessLocked<SectionListing>(
            *query, m_locked, [repo, sectionId] { return repo->entriesForSection(sectionId); }, &repo->changes());
    }
    return *query;
}

void VaultScope::invalidateSection(const QString& sectionId)
{
    // Looks up without inserting, so a section nobody has asked for stays absent. A query that has
    // not ended is left alone; an ended one is started again on the current repository, or fails
    // as locked again while there is no session.
    LiveQuery<SectionListing>* query = m_sections.value(sectionId);
    if (!query || !query->ended())
        return;
    const std::shared_ptr<VaultRepository> repo = m_repository;
    followUnlessLocked<SectionListing>(
        *query, m_locked, [repo, sectionId] { return repo->entriesForSection(sectionId); }, &repo->changes());
}

LiveQuery<QHash<QString, int>>& VaultScope::sectionCounts() { return *m_counts; }
LiveQuery<QList<VaultEntry>>& VaultScope::recentActivity() { return *m_recent; }

LiveQuery<std::optional<VaultEntry>>& VaultScope::entryById(const QString& id)
{
    // Kept by id in the same way as the sections, so asking again returns the value already read
    // and starts no second read.
    auto*& query = m_entries[id];
    if (!query) {
        query = new LiveQuery<std::optional<VaultEntry>>(this);
        const std::shared_ptr<VaultRepository> repo = m_repository;
        followUnlessLocked<std::optional<VaultEntry>>(*query, m_locked, [repo, id] { return repo->entryById(id); },
                                                      nullptr);
    }
    return *query;
}

} // namespace tav
