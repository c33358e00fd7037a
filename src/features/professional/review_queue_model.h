#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class LiveQueryBase;
class ProfessionalScope;

// One row of the review queue: the report as shown.
struct ReviewRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString reviewId MEMBER reviewId)
    Q_PROPERTY(QString deceasedName MEMBER deceasedName)
    Q_PROPERTY(QString reporterText MEMBER reporterText)
    Q_PROPERTY(QString filedText MEMBER filedText)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusText MEMBER statusText)
public:
    QString reviewId;
    QString deceasedName;
    QString reporterText;
    QString filedText;
    QString status;
    QString statusText;

    friend bool operator==(const ReviewRow&, const ReviewRow&) = default;
};

// What the review queue shows: the queue's state ("loading", "error" or
// "ready"), the KYC status the banner tells ("verified", "pending" or
// "unverified"), how many reports await a decision, and one row per report
// in the service's order, decided ones included.
class ReviewQueueModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString kyc READ kyc NOTIFY changed)
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* rows READ rows CONSTANT)
public:
    explicit ReviewQueueModel(QObject* parent = nullptr);

    // Follows the scope's queue and KYC status; a model made in QML does this
    // itself once complete.
    void attach(ProfessionalScope& scope);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString state() const;
    QString kyc() const;
    int awaitingCount() const { return m_awaiting; }
    GadgetListModel* rows() const { return m_rows; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_queue;
    QString m_locale = QStringLiteral("en");
    int m_awaiting = 0;
    GadgetListModel* m_rows;
};

// The reporter of a report as a row and the case file tell it ("Reported by
// Ruth Reed (daughter)"), and its filing date; empty when unknown.
QString reviewReporterText(const AppLocalizations& messages, const QString& name, const QString& relationship);
QString reviewDateText(const AppLocalizations& messages, const QString& key, const QDateTime& when,
                       const QString& locale);

} // namespace tav
