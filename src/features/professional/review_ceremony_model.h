#pragma once

#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace tav {

class AppLocalizations;
class LiveQueryBase;
class ProfessionalScope;
class ProfessionalService;
class SnackMessenger;

// What the review ceremony shows of one report: the state ("loading",
// "error", "notFound", then by the review's status "waiting", "approved" or
// "rejected"), the KYC status (`pending` until it arrives), the case facts
// and the decision; and the two decisions. While a decision runs the model is
// busy, which disables both; it stays busy until the service yields the
// review again, when the page shows the outcome. A decision the service
// refuses ends the busy spell with a notice and leaves the case file.
class ReviewCeremonyModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString reviewId READ reviewId WRITE setReviewId NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString kyc READ kyc NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Authorizing needs a verified KYC status and no decision running.
    Q_PROPERTY(bool canAuthorize READ canAuthorize NOTIFY changed)
    Q_PROPERTY(QString deceasedName READ deceasedName NOTIFY changed)
    Q_PROPERTY(QString reporterText READ reporterText NOTIFY changed)
    Q_PROPERTY(QString filedText READ filedText NOTIFY changed)
    // The documents, one a line.
    Q_PROPERTY(QString documents READ documents NOTIFY changed)
    Q_PROPERTY(QString decidedText READ decidedText NOTIFY changed)
    Q_PROPERTY(QString rejectionReason READ rejectionReason NOTIFY changed)
public:
    explicit ReviewCeremonyModel(QObject* parent = nullptr);
    ~ReviewCeremonyModel() override;

    // Follows the scope's review of the id and its KYC status; a model made
    // in QML does this itself once complete, with the application's messenger.
    void attach(ProfessionalScope& scope, SnackMessenger* snacks);

    const QString& reviewId() const { return m_reviewId; }
    void setReviewId(const QString& id);
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    QString state() const;
    QString kyc() const;
    bool busy() const { return m_busy; }
    bool canAuthorize() const;
    QString deceasedName() const;
    QString reporterText() const;
    QString filedText() const;
    QString documents() const;
    QString decidedText() const;
    QString rejectionReason() const;

    // Asks in a dialog over `context` whether to authorize the delivery and
    // on yes does so; a dismissal is a no.
    Q_INVOKABLE void authorize(QQuickItem* context);
    // Rejects the report with the reason stripped of outer blanks; an empty
    // one changes nothing and tells nothing.
    Q_INVOKABLE void reject(const QString& reason);

    // Runs one decision on the service, busy until the review comes back.
    void decide(const std::function<void(ProfessionalService&)>& decision);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void follow();
    void reviewArrived();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_review;
    QPointer<SnackMessenger> m_snacks;
    QString m_reviewId;
    QString m_locale = QStringLiteral("en");
    bool m_busy = false;
};

} // namespace tav
