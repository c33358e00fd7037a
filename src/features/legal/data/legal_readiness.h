#pragma once

#include "core/live_query.h"
#include "features/legal/data/legal_readiness_items.h"
#include "vaultdata/models.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

class QJSEngine;
class QQmlEngine;

namespace tav {

class PreferenceStore;
class ScopeRegistry;
class VaultRepository;
class VaultScope;

inline constexpr const char* kLegalReadinessKey = "testavia.legal-readiness";

// The set of documented item ids and what follows from it.
class LegalReadinessState {
public:
    LegalReadinessState() = default;
    explicit LegalReadinessState(QStringList documented) : m_documented(std::move(documented)) {}

    const QStringList& documented() const { return m_documented; }
    // Table items in the set; ids outside the table do not count.
    int done() const;
    // done / 8 × 100, halves rounded up.
    int score() const;
    QList<ReadinessItem> missing() const;
    int criticalMissing() const;
    // Categories in the order they first appear in the table, items in table order.
    QList<std::pair<ReadinessCategory, QList<ReadinessItem>>> grouped() const;

    friend bool operator==(const LegalReadinessState&, const LegalReadinessState&) = default;

private:
    QStringList m_documented;
};

// The documented set of the current repository: queried at once, again after
// every change of it, strictly in order, and from the start with every new
// repository. While no query has answered, or after one failed, the last set
// stands: the live one, or the one stored by a previous run. A failed query
// writes nothing; the locked repository's failure ends the following (it has
// nothing more to tell until a session opens a new one), any other failure
// (the services did not answer) is told by readFailed() until the next
// change's query answers.
//
// Each answered set is taken first, then stored: its write is queued on the
// store (which keeps writes in call order) without being awaited, unless the
// file already holds that text. A failed write keeps the set, writes one
// "[legal-readiness]" line and emits writeFailed(); the next answer writes
// again. A stored text that is not a JSON object is never written over; the
// members of a stored object that are not items of this version's table are
// written back after the items.
class LegalReadiness : public QObject {
    Q_OBJECT
public:
    LegalReadiness(PreferenceStore& store, QObject* parent = nullptr);

    // Follows this repository from a new first query.
    void follow(std::shared_ptr<VaultRepository> repository);
    const LegalReadinessState& state() const { return m_state; }
    // The last query of a readable repository failed: the set shown may be behind the vault.
    bool readFailed() const { return m_readFailed; }

Q_SIGNALS:
    // The set or readFailed() changed.
    void changed();
    void writeFailed(const QString& message);

private:
    void persist(const QStringList& documented);

    PreferenceStore& m_store;
    LiveQuery<QStringList> m_query;
    LegalReadinessState m_state;
    bool m_readFailed = false;
    // The text the file holds or is about to, once written by this object or
    // read at the start; none after a failed write.
    std::optional<QString> m_written;
};

// The readiness for QML.
class LegalReadinessQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LegalReadiness)
    QML_SINGLETON
    Q_PROPERTY(int missingCount READ missingCount NOTIFY changed)
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int criticalMissing READ criticalMissing NOTIFY changed)
public:
    LegalReadinessQml(LegalReadiness& readiness, QObject* parent = nullptr);
    static LegalReadinessQml* create(QQmlEngine* engine, QJSEngine*);

    int missingCount() const { return int(m_readiness.state().missing().size()); }
    int score() const { return m_readiness.state().score(); }
    int done() const { return m_readiness.state().done(); }
    int criticalMissing() const { return m_readiness.state().criticalMissing(); }

Q_SIGNALS:
    void changed();

private:
    LegalReadiness& m_readiness;
};

} // namespace tav
