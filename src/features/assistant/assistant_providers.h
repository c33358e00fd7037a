#pragma once

#include "core/live_query.h"
#include "features/assistant/vault_analyses.h"
#include "vaultdata/vault_repository.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

namespace tav {

class Clock;
class ClockTimer;
class MyIdentityProviders;
class PreferenceStore;
class ScopeRegistry;
class ValueSealer;

// What the assistant page shows of the vault, derived from the identity's
// providers and the vault scope's live section queries, each value computed
// again when one of its sources changes and its signal sent only when it
// differs:
// - vaultEntries: the identity entry first (once loaded, when there is one),
//   then the entries of the eight personal sections in catalogue order, each
//   as its section lists them; a section loading or failed adds nothing;
// - readiness: computeVaultReadiness of the sections holding an entry, of 8,
//   and of the identity's completeness (0 without a value yet);
// - missingGroups: the identity groups not complete, in their order (none
//   without a completeness value);
// - expiries: scanExpiries of the entries against the clock's time when the
//   entries change; while anything is connected to expiriesChanged, also
//   just after each local midnight (a one-shot timer on the clock), so that
//   an open page does not go on showing yesterday's days left;
// - contradictions: findContradictions of the entries.
class AssistantProviders : public QObject {
    Q_OBJECT
public:
    // Over the registry's identity providers, vault scope and clock, which it
    // builds first when they are not built yet, so that they outlive it.
    explicit AssistantProviders(ScopeRegistry& scope);

    const QList<EntrySnapshot>& vaultEntries() const { return m_entries; }
    VaultReadiness readiness() const { return m_readiness; }
    const QStringList& missingGroups() const { return m_missingGroups; }
    const QList<ExpiryAlert>& expiries() const { return m_expiries; }
    const QList<Contradiction>& contradictions() const { return m_contradictions; }

    // The eight personal sections, in catalogue order.
    static const QStringList& sectionIds();

Q_SIGNALS:
    void vaultEntriesChanged();
    void readinessChanged();
    void missingGroupsChanged();
    void expiriesChanged();
    void contradictionsChanged();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void recomputeEntries();
    void recomputeReadiness();
    void recomputeMissingGroups();
    void recomputeExpiries();
    void watchMidnight();
    bool expiriesWatched() const;

    MyIdentityProviders& m_identity;
    QList<LiveQuery<SectionListing>*> m_sections;
    LiveQuery<QHash<QString, int>>& m_counts;
    Clock& m_clock;
    std::shared_ptr<ClockTimer> m_midnight;
    QList<EntrySnapshot> m_entries;
    VaultReadiness m_readiness;
    QStringList m_missingGroups;
    QList<ExpiryAlert> m_expiries;
    QList<Contradiction> m_contradictions;
};

// The preference key of the dismissed contradictions.
inline const QString kAssistantDismissalsKey = QStringLiteral("tav.assistantContradictionsDismissed");

// The contradictions the owner dismissed, by signature: read once, then
// changed only by dismiss(), never shrinking. Stored as a string list under
// kAssistantDismissalsKey, one sealed value (prefs/sealed_value.h) per
// signature, in the signatures' ascending code-unit order, since a signature
// holds the facts it compares. A missing value, or one that is not a list,
// reads as none; an element an earlier build stored in the clear is read and
// sealed at the next write; one that does not open is left as it is and
// written back with the others.
class AssistantDismissalsController : public QObject {
    Q_OBJECT
public:
    AssistantDismissalsController(PreferenceStore& store, std::shared_ptr<ValueSealer> sealer,
                                  QObject* parent = nullptr);

    // The signatures: those stored, once opened, in stored order, then those
    // dismissed since, in order.
    const QStringList& signatures() const { return m_signatures; }
    bool isDismissed(const QString& signature) const { return m_signatures.contains(signature); }
    // False until the stored signatures are opened.
    bool isLoaded() const { return m_loaded; }

    // Adds the signature at once (nothing changes when it is there), then
    // stores every signature. Writes land one after the other, each with the
    // whole set; a failed one leaves the set as it is in memory (one
    // "[assistant]" line) and is not told further.
    void dismiss(const QString& signature);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> persist();
    void startWrite();

    PreferenceStore& m_store;
    std::shared_ptr<ValueSealer> m_sealer;
    QStringList m_signatures;
    QStringList m_kept; // stored elements that do not open, written back as they are
    bool m_loaded = false;
    bool m_writing = false;
    bool m_writeWanted = false;
};

} // namespace tav
