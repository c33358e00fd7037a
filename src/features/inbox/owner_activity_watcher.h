#pragma once

#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class DemoSurfaceController;
class L10n;
class SnackMessenger;

// The title and body of the notice for an owner notification; none for a
// type that is not announced.
struct OwnerActivityNotice {
    QString title;
    QString body;
};
std::optional<OwnerActivityNotice> ownerActivityNotice(const AppLocalizations& messages,
                                                        const DemoOwnerNotification& notification);

// Tells the owner of each beneficiary's registration, contact change or
// revoked account that the store recorded, one notice each through the
// snack-bar messenger, then marks them read. It draws nothing. Every change
// of the store's notifications is a build: the unread ones it has not
// handled yet are announced in one pass just after the current frame, unless
// the watcher is gone by then. Ids it handled are never announced again by
// this watcher, so two builds before the pass announce each notification once.
class OwnerActivityWatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Given by whoever builds it (the shell): what it reads and announces through.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
public:
    explicit OwnerActivityWatcher(QQuickItem* parent = nullptr);

    const QSet<QString>& handled() const { return m_handled; }
    // One build: schedules the pass when something is pending.
    void build();

protected:
    void componentComplete() override;

private:
    void announce(const QList<DemoRecord<DemoOwnerNotification>>& pending);

    PageScopes* m_scopes = nullptr;
    DemoSurfaceController* m_store = nullptr;
    SnackMessenger* m_messenger = nullptr;
    L10n* m_l10n = nullptr;
    QSet<QString> m_handled;
};

} // namespace tav
