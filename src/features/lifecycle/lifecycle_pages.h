#pragma once

#include "features/lifecycle/lifecycle_scope.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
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

// The lifecycle page: the newest report as {filedAt, statusLabelKey, tone,
// reportedBy, certificate}, the four steps' states ("pending", "active",
// "done") and whether the release banner shows.
class LifecyclePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(QVariantMap report READ report NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit LifecyclePage(QObject* parent = nullptr);

    void attach(DeathReports& reports);

    Status status() const { return m_status; }
    bool hasReport() const { return !m_report.isEmpty(); }
    const QVariantMap& report() const { return m_report; }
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
    QVariantMap m_report;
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

// The witness page: the pending requests as {id, reporterName,
// reporterRelationship, reportedAt, expiresAt}, the ids being answered and,
// per request, the message key of a refused answer.
class WitnessVotePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)
    Q_PROPERTY(QStringList answering READ answering NOTIFY changed)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    explicit WitnessVotePage(QObject* parent = nullptr);

    void attach(PendingWitnessRequests& pending, WitnessVoteService& service);

    Status status() const { return m_status; }
    const QVariantList& requests() const { return m_requests; }
    QStringList answering() const { return m_answering.values(); }
    const QVariantMap& errors() const { return m_errors; }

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

    QPointer<PendingWitnessRequests> m_pending;
    QPointer<WitnessVoteService> m_service;
    Status m_status = Status::Loading;
    QVariantList m_requests;
    QSet<QString> m_answering;
    QVariantMap m_errors;
};

} // namespace tav
