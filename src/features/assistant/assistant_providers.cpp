/*
 * Derives the assistant's view of the vault from live sources, and keeps the dismissed
 * contradictions in sealed preferences. A source's signal runs the recompute functions, which
 * store a result and signal only when it differs; changed entries then drive the expiries and
 * contradictions. A clock timer rescans the expiries past midnight while somebody is connected. On
 * the dismissals side, one background load comes first, and writes then go through a single
 * persist loop, ordered by the loaded, writing and write-wanted flags.
 */
#include "features/assistant/assistant_providers.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "core/tav_exception.h"
#include "platform/preference_store.h"
#include "prefs/sealed_value.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/identity/my_identity_providers.h"
#include "vaultdata/vault_scope.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <chrono>

namespace tav {

namespace {

// Replaces slot with value when they differ; true when it did.
template <typename T>
bool replace(T& slot, T value)
{
    if (slot == value)
        return false;
    slot = std::move(value);
    return true;
}

// Only these three fields take part in the comparison, so a change to another field of the entry
// sends no signal.
EntrySnapshot snapshotOf(const VaultEntry& entry) { return {entry.schemaSlug, entry.title, entry.data}; }

} // namespace

const QStringList& AssistantProviders::sectionIds()
{
    // This order is also the order of m_sections, and so of the entries; the list's size is the
    // total the readiness is measured against.
    static const QStringList ids{SectionIds::personalIdentification,  SectionIds::familyBeneficiaries,
                                 SectionIds::assetsDigitalAccess,     SectionIds::homePossessions,
                                 SectionIds::legalFinancialDocuments, SectionIds::memoriesPersonalNotes,
                                 SectionIds::securityDelivery,        SectionIds::toBeDestroyed};
    return ids;
}

AssistantProviders::AssistantProviders(ScopeRegistry& scope)
    : m_identity(scope.get<MyIdentityScope>().providers()), m_counts(scope.get<VaultScope>().sectionCounts()),
      m_clock(scope.get<Clock>())
{
    VaultScope& vault = scope.get<VaultScope>();
    for (const QString& id : sectionIds())
        m_sections.append(&vault.sectionEntries(id));
    // The identity feeds three values: its entry, its completeness ratio and its groups.
    connect(&m_identity, &MyIdentityProviders::changed, this, [this] {
        recomputeEntries();
        recomputeReadiness();
        recomputeMissingGroups();
    });
    for (LiveQuery<SectionListing>* section : std::as_const(m_sections))
        connect(section, &LiveQueryBase::changed, this, &AssistantProviders::recomputeEntries);
    connect(&m_counts, &LiveQueryBase::changed, this, &AssistantProviders::recomputeReadiness);
    // The sources may hold data already and would not signal it again, so the first values are
    // computed here.
    recomputeEntries();
    recomputeReadiness();
    recomputeMissingGroups();
}

void AssistantProviders::recomputeEntries()
{
    QList<EntrySnapshot> entries;
    const AsyncValue<std::optional<VaultEntry>>& identity = m_identity.entry();
    // Two separate conditions: the query has loaded, and the owner has an identity entry at all.
    if (identity.status() == AsyncValue<std::optional<VaultEntry>>::Status::Data && identity.value())
        entries.append(snapshotOf(*identity.value()));
    for (const LiveQuery<SectionListing>* section : std::as_const(m_sections)) {
        const AsyncValue<SectionListing>& listing = section->value();
        if (listing.status() != AsyncValue<SectionListing>::Status::Data)
            continue;
        for (const VaultEntry& entry : listing.value().entries)
            entries.append(snapshotOf(entry));
    }
    // The comparison covers order too, so the same entries listed in another order count as a
    // change. Equal entries end here, without a rescan of the expiries.
    if (!replace(m_entries, std::move(entries)))
        return;
    // Sent before the expiries and contradictions are computed again: a slot on this signal that
    // reads those still sees the previous ones.
    Q_EMIT vaultEntriesChanged();
    recomputeExpiries();
    if (replace(m_contradictions, findContradictions(m_entries)))
        Q_EMIT contradictionsChanged();
}

void AssistantProviders::recomputeReadiness()
{
    const AsyncValue<MyIdentityCompleteness>& completeness = m_identity.completeness();
    const double identityRatio =
        completeness.status() == AsyncValue<MyIdentityCompleteness>::Status::Data ? completeness.value().ratio : 0.0;
    int filledSections = 0;
    const AsyncValue<QHash<QString, int>>& counts = m_counts.value();
    // A section missing from the hash counts as 0. With counts of 4, 0 and 1 and the other
    // sections absent, filledSections is 2.
    if (counts.status() == AsyncValue<QHash<QString, int>>::Status::Data)
        for (const QString& id : sectionIds())
            filledSections += counts.value().value(id) > 0 ? 1 : 0;
    if (replace(m_readiness, computeVaultReadiness(filledSections, int(sectionIds().size()), identityRatio)))
        Q_EMIT readinessChanged();
}

void AssistantProviders::recomputeMissingGroups()
{
    QStringList missing;
    const AsyncValue<MyIdentityCompleteness>& completeness = m_identity.completeness();
    if (completeness.status() == AsyncValue<MyIdentityCompleteness>::Status::Data)
        for (const auto& [group, figure] : completeness.value().groups)
            if (figure.ratio < 1.0)
                missing.append(group);
    if (replace(m_missingGroups, std::move(missing)))
        Q_EMIT missingGroupsChanged();
}

void AssistantProviders::recomputeExpiries()
{
    if (replace(m_expiries, scanExpiries(m_entries, m_clock.nowMicros())))
        Q_EMIT expiriesChanged();
}

bool AssistantProviders::expiriesWatched() const
{
    // True for a connection from anybody, which is what decides whether the midnight timer goes
    // on.
    return isSignalConnected(QMetaMethod::fromSignal(&AssistantProviders::expiriesChanged));
}

void AssistantProviders::connectNotify(const QMetaMethod& signal)
{
    // The timer starts with the first connection, so a list nobody follows costs no wake-ups.
    if (signal == QMetaMethod::fromSignal(&AssistantProviders::expiriesChanged))
        watchMidnight();
}

void AssistantProviders::watchMidnight()
{
    // Further connections share the timer already running.
    if (m_midnight && m_midnight->isActive())
        return;
    // Just after midnight, when every count of whole days has moved on: at
    // midnight itself a date still lies a whole number of days ahead.
    const std::int64_t nowMs = m_clock.nowMs();
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    // startOfDay gives the first moment that exists on that local day, even where a clock change
    // skips midnight. At 23:59:59.000 the delay comes to 1001 ms.
    const std::int64_t next = today.addDays(1).startOfDay().toMSecsSinceEpoch() + 1;
    m_midnight = m_clock.startSingleShot(
        std::chrono::milliseconds(next - nowMs),
        [this] {
            // Nobody reads the list any more: it waits for its sources.
            if (!expiriesWatched())
                return;
            recomputeExpiries();
            // The timer fires once, so it is set again for the following midnight. After the early
            // return above, the next connection sets it through connectNotify.
            watchMidnight();
        },
        this);
}

AssistantDismissalsController::AssistantDismissalsController(PreferenceStore& store,
                                                             std::shared_ptr<ValueSealer> sealer, QObject* parent)
    : QObject(parent), m_store(store), m_sealer(std::move(sealer))
{
    // The coroutine starts running at the call. With nothing stored it awaits nothing and ends
    // inside this constructor, so its changed() comes before anyone can connect; isLoaded() tells
    // the state.
    runInBackground(load(), this, {QStringLiteral("assistant"), {}});
}

QCoro::Task<void> AssistantDismissalsController::load()
{
    // The stored list, opened element by element: a value of another type
    // reads as none.
    const QPointer<AssistantDismissalsController> self(this);
    // The loop below works on locals alone, this shared sealer included, because the controller
    // may be destroyed during an await. One check of self after the loop is then enough.
    const std::shared_ptr<ValueSealer> sealer = m_sealer;
    const QStringList stored = m_store.getStringList(kAssistantDismissalsKey).value_or(QStringList());
    QStringList opened;
    QStringList kept;
    bool inTheClear = false;
    for (const QString& element : stored) {
        QCoro::Task<SealedValueRead> reading = openSealedValue(sealer, kAssistantDismissalsKey, element);
        const SealedValueRead read = co_await std::move(reading);
        if (read.form == SealedValueRead::Form::unreadable)
            kept.append(element);
        else if (read.isReadable() && !opened.contains(read.text))
            opened.append(read.text);
        inTheClear = inTheClear || read.form == SealedValueRead::Form::clear;
    }
    if (!self)
        co_return;
    // With a and b stored, and b and c dismissed meanwhile, the result is a, b, c.
    for (const QString& signature : std::as_const(m_signatures)) // dismissed while opening
        if (!opened.contains(signature))
            opened.append(signature);
    m_signatures = opened;
    m_kept = kept;
    // Set before the signal and before startWrite(), which would otherwise return without writing.
    m_loaded = true;
    Q_EMIT changed();
    if (inTheClear || m_writeWanted)
        startWrite();
}

void AssistantDismissalsController::dismiss(const QString& signature)
{
    // A known signature sends no signal but still asks for a write, so repeating a dismissal
    // retries one that failed.
    if (!m_signatures.contains(signature)) {
        m_signatures.append(signature);
        Q_EMIT changed();
    }
    startWrite();
}

void AssistantDismissalsController::startWrite()
{
    m_writeWanted = true;
    // The stored list is written whole: not before it has been read, and
    // after the write running, which may not hold this set.
    if (!m_loaded || m_writing)
        return;
    // Set before persist() is called: it runs at once and may finish within the call, and setting
    // the flag afterwards would leave it true for good.
    m_writing = true;
    runInBackground(persist(), this, {QStringLiteral("assistant"), {}});
}

QCoro::Task<void> AssistantDismissalsController::persist()
{
    const QPointer<AssistantDismissalsController> self(this);
    while (self && m_writeWanted) {
        // Cleared before the set is copied. A dismissal during an await sets it again and the loop
        // makes another round; clearing it later would lose that dismissal.
        m_writeWanted = false;
        QStringList sorted = m_signatures;
        std::sort(sorted.begin(), sorted.end());
        const std::shared_ptr<ValueSealer> sealer = m_sealer;
        const QStringList kept = m_kept;
        try {
            QStringList stored;
            for (const QString& signature : std::as_const(sorted)) {
                QCoro::Task<QString> sealing = sealValue(sealer, kAssistantDismissalsKey, signature);
                stored.append(co_await std::move(sealing));
            }
            // m_store may be reached only while the controller lives.
            if (!self)
                co_return;
            stored += kept;
            QCoro::Task<void> writing = m_store.setStringList(kAssistantDismissalsKey, stored);
            co_await std::move(writing);
        } catch (const std::exception& e) {
            // The set stays in memory; a later dismissal writes it again.
            qWarning().noquote() << QStringLiteral("[assistant] ") + exceptionText(e);
        }
    }
    // No await lies between the loop's last test and this line, so no dismissal can slip in
    // unwritten.
    if (self)
        m_writing = false;
}

} // namespace tav
