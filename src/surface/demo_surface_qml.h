#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

class DemoSurfaceController;

// The customer-surface store as QML sees it: its lists as arrays of records
// in their document form (keys as stored), each property following its own
// list's signal, and the changes that pages make. writeFailed() forwards the
// store's failed writes.
class DemoSurfaceQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DemoSurface)
    QML_SINGLETON
    // The stored document's records as stored, keys the store does not know
    // included (a reader keeps them untouched); no page shows them as rows.
    Q_PROPERTY(QVariantList recipients READ recipients NOTIFY recipientsChanged)
    Q_PROPERTY(QVariantList vaultEntries READ vaultEntries NOTIFY vaultEntriesChanged)
    Q_PROPERTY(QVariantList ownerNotifications READ ownerNotifications NOTIFY ownerNotificationsChanged)
    Q_PROPERTY(QString activeBeneficiaryViewerId READ activeBeneficiaryViewerId NOTIFY activeBeneficiaryViewerChanged)
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit DemoSurfaceQml(DemoSurfaceController& store, QObject* parent = nullptr);
    static DemoSurfaceQml* create(QQmlEngine* engine, QJSEngine*);

    QVariantList recipients() const;
    QVariantList vaultEntries() const;
    QVariantList ownerNotifications() const;
    // "" when no beneficiary inbox is open.
    QString activeBeneficiaryViewerId() const;

    // An empty list marks every notification read.
    Q_INVOKABLE void markOwnerNotificationsRead(const QStringList& ids = {});
    Q_INVOKABLE void simulateRecipientRegistration(const QString& recipientId);
    Q_INVOKABLE void simulateBeneficiaryContactUpdate(const QString& recipientId, const QStringList& changedFields);
    Q_INVOKABLE void setActiveBeneficiaryViewer();
    Q_INVOKABLE void setDemoMode(bool enabled);

Q_SIGNALS:
    void recipientsChanged();
    void vaultEntriesChanged();
    void ownerNotificationsChanged();
    void activeBeneficiaryViewerChanged();
    void writeFailed(const QString& message);

private:
    DemoSurfaceController& m_store;
};

} // namespace tav
