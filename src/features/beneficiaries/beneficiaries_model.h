#pragma once

#include "features/beneficiaries/inheritance_service.h"
#include "navigation/page_scopes.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class BeneficiariesScope;

// One row of the beneficiaries list: a live beneficiary with the sections
// assigned to them, or an assignment kept for a recipient no longer among
// them (`removed`; its name the one saved with it).
struct BeneficiaryRow {
    Beneficiary beneficiary;
    QStringList sectionIds;
    bool removed = false;

    friend bool operator==(const BeneficiaryRow&, const BeneficiaryRow&) = default;
};

// The live beneficiaries in their order, then the assignments whose
// beneficiary is not among them, in the assignments' order.
QList<BeneficiaryRow> beneficiaryRows(const QList<Beneficiary>& live, const QList<BeneficiaryAssignment>& assignments);

class BeneficiaryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, RelationshipRole, StatusRole, RemovedRole, SectionIdsRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setRows(QList<BeneficiaryRow> rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<BeneficiaryRow> m_rows;
};

// What the beneficiaries pages show, from the scope's live values.
//
// The list page reads listState: "loading", "error", "empty" or "list" (with
// the rows in `rows`, beneficiaryRows over the live values; while the
// assignments load or cannot be read the rows show no sections, and
// `assignmentsUnreadable` says the latter). The assign page sets beneficiaryId
// and reads assignState: "loading" or "error" while either list is, "notFound"
// when no beneficiary has the id, else "found" with the name and the ids of the
// inheritable sections.
class BeneficiariesModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString beneficiaryId READ beneficiaryId WRITE setBeneficiaryId NOTIFY changed)
    Q_PROPERTY(QString listState READ listState NOTIFY changed)
    Q_PROPERTY(tav::BeneficiaryRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool assignmentsUnreadable READ assignmentsUnreadable NOTIFY changed)
    Q_PROPERTY(QString assignState READ assignState NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName NOTIFY changed)
    Q_PROPERTY(QStringList sectionIds READ sectionIds NOTIFY changed)
public:
    explicit BeneficiariesModel(QObject* parent = nullptr);

    // Follows the scope's values; a model made by QML does this itself.
    void attach(BeneficiariesScope& scope);

    const QString& beneficiaryId() const { return m_beneficiaryId; }
    void setBeneficiaryId(const QString& id);
    QString listState() const;
    BeneficiaryRowsModel* rows() { return &m_rows; }
    bool assignmentsUnreadable() const;
    // Drops the assignment kept for a beneficiary (one no longer a recipient).
    Q_INVOKABLE void removeAssignment(const QString& beneficiaryId);
    QString assignState() const;
    QString beneficiaryName() const;
    QStringList sectionIds() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refreshRows();
    QList<BeneficiaryRow> currentRows() const;

    BeneficiaryRowsModel m_rows;
    PageScopes* m_scopes = nullptr;
    QPointer<BeneficiariesScope> m_scope;
    QString m_beneficiaryId;
};

} // namespace tav
