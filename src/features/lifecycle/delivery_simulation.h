#pragma once

#include "core/live_query.h"
#include "design/gadget_list_model.h"
#include "features/legacy_preview/legacy_preview.h"
#include "features/lifecycle/release_package.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class RecipientsList;

// One recipient's package as the delivery preview shows it: who receives it
// (the relationship may be empty), whether they registered, how many entries
// it holds with the titles it shows, and how many sections are assigned.
struct DeliveryPackageRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString recipientName MEMBER recipientName)
    Q_PROPERTY(QString relationship MEMBER relationship)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(bool registered MEMBER registered)
    Q_PROPERTY(int itemCount MEMBER itemCount)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(int sectionCount MEMBER sectionCount)
public:
    QString recipientName;
    QString relationship;
    QString initials;
    bool registered = false;
    int itemCount = 0;
    QStringList items;
    int sectionCount = 0;

    friend bool operator==(const DeliveryPackageRow&, const DeliveryPackageRow&) = default;
};

// What the delivery preview lays out: the state of the owner's recipients
// and, once loaded, one package per recipient, filled from the owner's assignments and the estate by releasePackagesFor. Until
// either is read the packages show no entries; `assignmentsUnreadable` holds
// when the stored assignments cannot be read. The name of a recipient
// whose details did not open is `encryptedName`, the page's text for it.
class DeliverySimulationModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* packages READ packages CONSTANT)
    Q_PROPERTY(QString encryptedName READ encryptedName WRITE setEncryptedName NOTIFY changed)
    Q_PROPERTY(bool assignmentsUnreadable READ assignmentsUnreadable NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit DeliverySimulationModel(QObject* parent = nullptr);

    // Follows this list (reading it); made in QML it follows its scopes'.
    void attach(RecipientsList& list);
    // Follows the assignments and the estate the packages are filled from.
    void attachContents(LiveQuery<QList<BeneficiaryAssignment>>& assignments, LiveQuery<LegacyPreviewEstate>& estate);

    Status status() const { return m_status; }
    GadgetListModel* packages() const { return m_packages; }
    const QString& encryptedName() const { return m_encryptedName; }
    bool assignmentsUnreadable() const;
    void setEncryptedName(const QString& name);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<RecipientsList> m_list;
    QPointer<LiveQuery<QList<BeneficiaryAssignment>>> m_assignments;
    QPointer<LiveQuery<LegacyPreviewEstate>> m_estate;
    Status m_status = Status::Loading;
    GadgetListModel* m_packages;
    QString m_encryptedName;
};

} // namespace tav
