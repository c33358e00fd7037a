/*
 * Derives which catalogued legal items are documented from the vault's legal section and keeps the
 * last answer in the preference store. The stored set serves first; follow() then attaches a live
 * query, whose answers replace the state, signal the readers and are persisted. Loading and failed
 * reads leave the last set in place. m_written mirrors the text last read from or handed to the
 * store, so equal answers cause no further write.
 */
#include "features/legal/data/legal_readiness.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/legal/legal_scope.h"
#include "platform/preference_store.h"
#include "platform/stored_object.h"
#include "vaultdata/vault_repository.h"

#include <QQmlEngine>

#include <algorithm>

namespace tav {

namespace {

QString key(const char* text) { return QString::fromLatin1(text); }

} // namespace

int LegalReadinessState::done() const
{
    int n = 0;
    // Counting over the catalogue leaves out documented ids it does not list and counts a repeated
    // id once.
    for (const ReadinessItem& item : readinessItems())
        n += m_documented.contains(item.id) ? 1 : 0;
    return n;
}

int LegalReadinessState::score() const
{
    // With 8 items and 1 done, 12.5 becomes (200 + 8) / 16 = 13. The catalogue must not be empty,
    // as its size is part of the divisor.
    const int total = int(readinessItems().size());
    // Halves up: (done × 200 + total) / (2 × total) in whole numbers.
    return (done() * 200 + total) / (2 * total);
}

QList<ReadinessItem> LegalReadinessState::missing() const
{
    QList<ReadinessItem> out;
    for (const ReadinessItem& item : readinessItems())
        if (!m_documented.contains(item.id))
            out.append(item);
    return out;
}

int LegalReadinessState::criticalMissing() const
{
    int n = 0;
    for (const ReadinessItem& item : missing())
        n += item.importance == ReadinessImportance::critical ? 1 : 0;
    return n;
}

QList<std::pair<ReadinessCategory, QList<ReadinessItem>>> LegalReadinessState::grouped() const
{
    // Groups stand in the order in which their category first appears, and items keep the
    // catalogue's order within each.
    QList<std::pair<ReadinessCategory, QList<ReadinessItem>>> groups;
    for (const ReadinessItem& item : readinessItems()) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == item.category; });
        if (it == groups.end())
            groups.append({item.category, {item}});
        else
            it->second.append(item);
    }
    return groups;
}

LegalReadiness::LegalReadiness(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
    // Read before anything is followed, so readers have the last stored set from the start.
    m_written = m_store.getString(key(kLegalReadinessKey));
    m_state = LegalReadinessState(decodeLegalReadiness(m_written.value_or(QString())));
    connect(&m_query, &LiveQueryBase::changed, this, [this] {
        // Loading and failure keep the last set.
        const AsyncValue<QStringList>& value = m_query.value();
        // Signals the first failure and not its repeats. A query that has ended, as one on a
        // locked vault does when it fails, is not reported as a failed read.
        if (value.hasError() && !m_query.ended() && !m_readFailed) {
            m_readFailed = true;
            Q_EMIT changed();
        }
        if (value.status() != AsyncValue<QStringList>::Status::Data)
            return;
        LegalReadinessState next(value.value());
        // An equal set still signals after a failure, because the failed flag has to clear.
        if (!(next == m_state) || m_readFailed) {
            m_state = std::move(next);
            m_readFailed = false;
            Q_EMIT changed();
        }
        // The readers have the set; the file follows.
        persist(m_state.documented());
    });
}

void LegalReadiness::persist(const QStringList& documented)
{
    // The store is read anew so that members this code does not know are carried into the new
    // text.
    const StoredObject stored = StoredObject::read(m_store.getString(key(kLegalReadinessKey)));
    if (!stored.understood)
        return; // not ours to overwrite: a later version's, or damaged
    QStringList known;
    for (const ReadinessItem& item : readinessItems())
        known.append(item.id);
    const QString text = stored.withUnknownMembers(encodeLegalReadiness(documented), known);
    if (m_written == text)
        return;
    // Set before the write starts, so an equal answer arriving meanwhile does not queue it twice.
    // The failure handler resets it just when no newer text has replaced it: if A fails after B
    // was handed over, B stays.
    m_written = text;
    // The store changes its memory and queues the file's write before this
    // returns; the failure is told only while this object lives.
    runInBackground(m_store.setString(key(kLegalReadinessKey), text), this,
                    {QStringLiteral("legal-readiness"), [this, text](const QString& error) {
                         // Unknown now what the file holds: the next answer writes again.
                         if (m_written == text)
                             m_written.reset();
                         Q_EMIT writeFailed(error);
                     }});
}

void LegalReadiness::follow(std::shared_ptr<VaultRepository> repository)
{
    using Query = LiveQuery<QStringList>;
    // The kind of repository decides what a failure does: on a locked one the query ends, on
    // another it goes on following.
    const bool locked = dynamic_cast<const LockedVaultRepository*>(repository.get()) != nullptr;
    ChangeStream* changes = &repository->changes();
    if (m_readFailed) {
        // A new repository starts from its own first answer.
        m_readFailed = false;
        Q_EMIT changed();
    }
    m_query.follow(
        [repository]() -> QCoro::Task<QStringList> {
            const SectionListing listing = co_await repository->entriesForSection(key(kLegalDocumentsSection));
            co_return documentedItems(listing.entries);
        },
        changes, locked ? Query::OnFailure::End : Query::OnFailure::KeepFollowing);
}

LegalReadinessQml::LegalReadinessQml(LegalReadiness& readiness, QObject* parent)
    : QObject(parent), m_readiness(readiness)
{
    connect(&m_readiness, &LegalReadiness::changed, this, &LegalReadinessQml::changed);
}

LegalReadinessQml* LegalReadinessQml::create(QQmlEngine* engine, QJSEngine*)
{
    // The wrapper refers to the scope's object and relays its signal, so the scope must outlive
    // it.
    return new LegalReadinessQml(ScopeRegistry::fromEngine(engine).get<LegalScope>().readiness());
}

} // namespace tav
