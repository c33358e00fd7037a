/*
 * Gives QML pages a thin view of the customer-surface store. Reads convert the store's current
 * state on the spot, changes go straight to the store, and the store's signals are passed on so
 * that bindings read again. No copy of the state is kept here, so the store must outlive this
 * object.
 */
#include "surface/demo_surface_qml.h"

#include "core/scope_registry.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QJsonDocument>

namespace tav {

namespace {

// Parses each record's JSON text into a variant, in stored order. Every call builds the whole list
// anew, so reading a property in a loop repeats the parsing.
template <typename R>
QVariantList variants(const DemoList<R>& list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const DemoRecord<R>& record : list)
        out.append(QJsonDocument::fromJson(QByteArray::fromStdString(record.json())).toVariant());
    return out;
}

} // namespace

DemoSurfaceQml::DemoSurfaceQml(DemoSurfaceController& store, QObject* parent) : QObject(parent), m_store(store)
{
    // Passed on signal to signal; without its connection a property's QML bindings would keep the
    // old value.
    connect(&m_store, &DemoSurfaceController::recipientsChanged, this, &DemoSurfaceQml::recipientsChanged);
    connect(&m_store, &DemoSurfaceController::vaultEntriesChanged, this, &DemoSurfaceQml::vaultEntriesChanged);
    connect(&m_store, &DemoSurfaceController::ownerNotificationsChanged, this,
            &DemoSurfaceQml::ownerNotificationsChanged);
    connect(&m_store, &DemoSurfaceController::activeBeneficiaryViewerChanged, this,
            &DemoSurfaceQml::activeBeneficiaryViewerChanged);
    // Carries refused changes as well as failed writes.
    connect(&m_store, &DemoSurfaceController::writeFailed, this, &DemoSurfaceQml::writeFailed);
}

DemoSurfaceQml* DemoSurfaceQml::create(QQmlEngine* engine, QJSEngine*)
{
    // Made without a parent: the QML engine takes ownership of what create() returns, while the
    // store stays with its scope.
    return new DemoSurfaceQml(ScopeRegistry::fromEngine(engine).get<SurfaceScope>().demoSurface());
}

QVariantList DemoSurfaceQml::recipients() const { return variants(m_store.state().recipients); }
QVariantList DemoSurfaceQml::vaultEntries() const { return variants(m_store.state().vaultEntries); }
QVariantList DemoSurfaceQml::ownerNotifications() const { return variants(m_store.state().ownerNotifications); }

QString DemoSurfaceQml::activeBeneficiaryViewerId() const
{
    return m_store.state().activeBeneficiaryViewerId.value_or(QString());
}

void DemoSurfaceQml::markOwnerNotificationsRead(const QStringList& ids) { m_store.markOwnerNotificationsRead(ids); }
void DemoSurfaceQml::simulateRecipientRegistration(const QString& recipientId)
{
    m_store.simulateRecipientRegistration(recipientId);
}
void DemoSurfaceQml::simulateBeneficiaryContactUpdate(const QString& recipientId, const QStringList& changedFields)
{
    m_store.simulateBeneficiaryContactUpdate(recipientId, changedFields);
}
void DemoSurfaceQml::setActiveBeneficiaryViewer() { m_store.setActiveBeneficiaryViewer(); }
void DemoSurfaceQml::setDemoMode(bool enabled) { m_store.setDemoMode(enabled); }

} // namespace tav
