/*
 * Announces unread owner notifications as snack-bar notices and marks them read in the store. A
 * build collects what is unread and not yet handled, a zero-delay timer carries that list to the
 * announcing pass, and the pass maps each notification's type to a localized title and body. The
 * set of handled ids filters both the collecting and the pass. Nothing is announced until the
 * component is complete, since the store, messenger and texts are looked up there.
 */
#include "features/inbox/owner_activity_watcher.h"

#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "l10n/l10n.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QQmlEngine>
#include <QTimer>

namespace tav {

// The type alone selects the message keys. An unlisted type gives no notice, yet the watcher still
// marks it read.
std::optional<OwnerActivityNotice> ownerActivityNotice(const AppLocalizations& messages,
                                                        const DemoOwnerNotification& notification)
{
    const QHash<QString, QString> name{{QStringLiteral("name"), notification.recipientName}};
    if (notification.type == u"beneficiary_registered")
        return OwnerActivityNotice{messages.format(QStringLiteral("ownerSyncRegisteredTitle"), name),
                                   messages.format(QStringLiteral("ownerSyncRegisteredBody"), name)};
    if (notification.type == u"beneficiary_updated_contact")
        return OwnerActivityNotice{
            messages.format(QStringLiteral("ownerSyncContactTitle"), name),
            notification.changedFields
                ? messages.format(QStringLiteral("ownerSyncContactBodyFields"),
                                  {{QStringLiteral("fields"), *notification.changedFields}})
                : messages.text(QStringLiteral("ownerSyncContactBody"))};
    if (notification.type == u"beneficiary_revoked")
        return OwnerActivityNotice{messages.format(QStringLiteral("ownerSyncRevokedTitle"), name),
                                   messages.format(QStringLiteral("ownerSyncRevokedBody"), name)};
    return std::nullopt;
}

OwnerActivityWatcher::OwnerActivityWatcher(QQuickItem* parent) : QQuickItem(parent) {}

void OwnerActivityWatcher::componentComplete()
{
    QQuickItem::componentComplete();
    // The scopes property is set after construction, so the lookup waits until here; without a
    // registry the watcher stays idle.
    ScopeRegistry* registry = registryOf(m_scopes, "owner-activity");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    m_store = &scope.get<SurfaceScope>().demoSurface();
    m_messenger = &scope.get<SnackMessenger>();
    m_l10n = &scope.get<L10n>();
    connect(m_store, &DemoSurfaceController::ownerNotificationsChanged, this, &OwnerActivityWatcher::build);
    // Notifications recorded before the connection raised no signal here, so the first build is
    // made by hand.
    build();
}

void OwnerActivityWatcher::build()
{
    if (!m_store)
        return;
    QList<DemoRecord<DemoOwnerNotification>> pending;
    for (const auto& notification : m_store->state().ownerNotifications)
        if (!notification->read && !m_handled.contains(notification->id))
            pending.append(notification);
    if (pending.isEmpty())
        return;
    // Just after the frame being built; a watcher gone by then cancels it.
    QTimer::singleShot(0, this, [this, pending] { announce(pending); });
}

void OwnerActivityWatcher::announce(const QList<DemoRecord<DemoOwnerNotification>>& pending)
{
    QStringList marked;
    for (const auto& notification : pending) {
        // Two builds before a pass can schedule lists that share an id; the first pass to run
        // takes it.
        if (m_handled.contains(notification->id))
            continue;
        // Recorded before the store is told, so a change signal raised by the marking finds these
        // ids handled and schedules no second pass.
        m_handled.insert(notification->id);
        marked.append(notification->id);
        if (const auto notice = ownerActivityNotice(m_l10n->messages(), *notification))
            m_messenger->show(notice->title, notice->body);
    }
    if (!marked.isEmpty())
        m_store->markOwnerNotificationsRead(marked);
}

} // namespace tav
