#pragma once

#include "core/live_query.h"
#include "features/legacy_preview/legacy_preview.h"
#include "features/lifecycle/release_package.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class RecipientsList;

// What the delivery preview lays out: the state of the owner's recipients
// and, once loaded, one package per recipient as {recipientName,
// relationship, initials, registered, itemCount, items, sectionCount}, filled
// from the owner's assignments and the estate by releasePackagesFor. Until
// either is read the packages show no entries; `assignmentsUnreadable` holds
// when the stored assignments cannot be read. The name of a recipient
// whose details did not open is `encryptedName`, the page's text for it.
class DeliverySimulationModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList packages READ packages NOTIFY changed)
    Q_PROPERTY(QString encryptedName READ encryptedName WRITE setEncryptedName NOTIFY changed)
    Q_PROPERTY(bool assignmentsUnreadable READ assignmentsUnreadable NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit DeliverySimulationModel(QObject* parent = nullptr);

    // Follows this list (reading it); made in QML it follows the engine's.
    void attach(RecipientsList& list);
    // Follows the assignments and the estate the packages are filled from.
    void attachContents(LiveQuery<QList<BeneficiaryAssignment>>& assignments, LiveQuery<LegacyPreviewEstate>& estate);

    Status status() const { return m_status; }
    const QVariantList& packages() const { return m_packages; }
    const QString& encryptedName() const { return m_encryptedName; }
    bool assignmentsUnreadable() const;
    void setEncryptedName(const QString& name);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<RecipientsList> m_list;
    QPointer<LiveQuery<QList<BeneficiaryAssignment>>> m_assignments;
    QPointer<LiveQuery<LegacyPreviewEstate>> m_estate;
    Status m_status = Status::Loading;
    QVariantList m_packages;
    QString m_encryptedName;
};

} // namespace tav
