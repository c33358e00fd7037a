#pragma once

#include "design/gadget_list_model.h"
#include "features/lifecycle/lifecycle_scope.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

namespace tav {

class AppLocalizations;
class Clock;
class ClockTimer;

// A report's filing time as the lifecycle page writes it: local time,
// "yyyy-MM-dd HH:mm" on a 24-hour clock.
QString lifecycleFiledAt(const QDateTime& time);

// The relationship a reporter typed: five exact lower-case words read as their
// label in the language, anything else as typed.
QString lifecycleRelationship(const AppLocalizations& messages, const QString& typed);

// The message key of a report status's chip label, and the tone it is drawn
// in: "coral", "danger", "gold" or "green".
QString lifecycleStatusLabelKey(DeathReportStatus status);
QString lifecycleStatusTone(DeathReportStatus status);

// Where one of the four steps of the path from report to release stands for a
// report in a status.
enum class LifecycleStep { pending, active, done };
std::array<LifecycleStep, 4> lifecycleSteps(DeathReportStatus status);

// Whether a release is counting down for any of these reports.
bool lifecycleReleaseCountingDown(const QList<DeathReport>& reports);

// Which card the release-window page shows: the open window, the release
// the owner stopped, or the neutral card when neither happened.
enum class ReleaseWindowCard { none, open, cancelled };
ReleaseWindowCard releaseWindowCard(const std::optional<ReleaseWindow>& window, const QList<DeathReport>& reports);

// The newest report as the lifecycle page shows it: when it was filed, the
// message key of its status chip and the chip's tone, who reported it (name
// and relationship) and the certificate's reference.
struct LifecycleReport {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString filedAt MEMBER filedAt)
    Q_PROPERTY(QString statusLabelKey MEMBER statusLabelKey)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(QString reportedBy MEMBER reportedBy)
    Q_PROPERTY(QString certificate MEMBER certificate)
public:
    QString filedAt;
    QString statusLabelKey;
    QString tone;
    QString reportedBy;
    QString certificate;

    friend bool operator==(const LifecycleReport&, const LifecycleReport&) = default;
};

// The lifecycle page: the newest report (an empty one while there is none),
// the four steps' states ("pending", "active", "done") and whether the
// release banner shows.
class LifecyclePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(tav::LifecycleReport report READ report NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit LifecyclePage(QObject* parent = nullptr);

    void attach(DeathReports& reports);

    Status status() const { return m_status; }
    bool hasReport() const { return m_hasReport; }
    const LifecycleReport& report() const { return m_report; }
    const QStringList& steps() const { return m_steps; }
    bool showsBanner() const { return m_banner; }
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    void refresh();

    QPointer<DeathReports> m_reports;
    QString m_locale = QStringLiteral("en");
    Status m_status = Status::Loading;
    bool m_hasReport = false;
    LifecycleReport m_report;
    QStringList m_steps;
    bool m_banner = false;
};

// The release-window page: its card, rebuilt every second on the clock for as
// long as this object lives (`ticks` counts the rebuilds).
class ReleaseWindowPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(Card card READ card NOTIFY changed)
    Q_PROPERTY(int ticks READ ticks NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)
    enum class Card { None, Open, Cancelled };
    Q_ENUM(Card)
    static constexpr std::chrono::milliseconds tick{1000};

    explicit ReleaseWindowPage(QObject* parent = nullptr);
    ~ReleaseWindowPage() override;

    void attach(ActiveReleaseWindow& window, DeathReports& reports, Clock& clock);

    Status status() const { return m_status; }
    Card card() const { return m_card; }
    int ticks() const { return m_ticks; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    void refresh();

    QPointer<ActiveReleaseWindow> m_window;
    QPointer<DeathReports> m_reports;
    std::shared_ptr<ClockTimer> m_timer;
    Status m_status = Status::Loading;
    Card m_card = Card::None;
    int m_ticks = 0;
};

// A pending witness request as the witness page shows it: who reported the
// passing and when, the last day to answer ("" for none), whether an answer
// is being recorded and the message key of a refused answer ("" for none).
struct WitnessRequestRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString requestId MEMBER requestId)
    Q_PROPERTY(QString reporterName MEMBER reporterName)
    Q_PROPERTY(QString reporterRelationship MEMBER reporterRelationship)
    Q_PROPERTY(QString reportedAt MEMBER reportedAt)
    Q_PROPERTY(QString expiresAt MEMBER expiresAt)
    Q_PROPERTY(bool answering MEMBER answering)
    Q_PROPERTY(QString errorKey MEMBER errorKey)
public:
    QString requestId;
    QString reporterName;
    QString reporterRelationship;
    QString reportedAt;
    QString expiresAt;
    bool answering = false;
    QString errorKey;

    friend bool operator==(const WitnessRequestRow&, const WitnessRequestRow&) = default;
};

// The witness page: the pending requests as rows and the ids being answered.
class WitnessVotePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* requests READ requests CONSTANT)
    Q_PROPERTY(QStringList answering READ answering NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit WitnessVotePage(QObject* parent = nullptr);

    void attach(PendingWitnessRequests& pending, WitnessVoteService& service);

    Status status() const { return m_status; }
    GadgetListModel* requests() const { return m_requests; }
    QStringList answering() const { return m_answering.values(); }

    // Records the vote; true when it was taken, false with the request's
    // error set when it was refused.
    Q_INVOKABLE bool answer(const QString& id, bool confirmed);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    PageScopes* m_scopes = nullptr;
    void refresh();
    void publishRows();

    QPointer<PendingWitnessRequests> m_pending;
    QPointer<WitnessVoteService> m_service;
    Status m_status = Status::Loading;
    // The requests last read, shown with the answers under way and refused.
    QList<WitnessRequest> m_shown;
    GadgetListModel* m_requests;
    QSet<QString> m_answering;
    QHash<QString, QString> m_errors;
};

} // namespace tav
