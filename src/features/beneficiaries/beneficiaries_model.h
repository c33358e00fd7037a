#pragma once

#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class BeneficiariesScope;

// What the beneficiaries pages show, from the scope's live values.
//
// The list page reads listState: "loading", "error", "empty" or "list" (with
// the rows {id, name} in `beneficiaries`). The assign page sets beneficiaryId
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
    Q_PROPERTY(QVariantList beneficiaries READ beneficiaries NOTIFY changed)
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
    QVariantList beneficiaries() const;
    QString assignState() const;
    QString beneficiaryName() const;
    QStringList sectionIds() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    QPointer<BeneficiariesScope> m_scope;
    QString m_beneficiaryId;
};

} // namespace tav
