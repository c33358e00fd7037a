#pragma once

#include "features/history/data/activity_timeline.h"

#include <QObject>

namespace tav {

class Clock;
class ScopeRegistry;
class VaultScope;

// The vault's history: the timeline, built on its first read and kept for the
// run (a page that closes leaves it running). It loads once, then again after
// every change of the repository, one load at a time; a new repository (a lock
// or an unlock) starts it over; the locked one is never read. A failed load is
// run again under the retry rule; after the last retry the failure shows, and
// the next change, or reloadIfFailed(), loads again.
class HistoryScope : public QObject {
    Q_OBJECT
public:
    explicit HistoryScope(ScopeRegistry& scope);

    ActivityTimeline& timeline();
    // True while the vault is locked; the timeline is not read then.
    bool locked() const;
    // Loads again when the last load failed after its retries.
    void reloadIfFailed();

Q_SIGNALS:
    // The vault was locked or unlocked.
    void lockedChanged();

private:
    void follow();

    VaultScope& m_vault;
    Clock& m_clock;
    ActivityTimeline* m_timeline = nullptr;
};

} // namespace tav
