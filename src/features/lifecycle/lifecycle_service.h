#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tav {

class Clock;

// Where a death report stands; only `reported` is ever set.
enum class DeathReportStatus { reported, rejected, releasePending, released, cancelledByOwner };

// One filed death report. It names neither the owner it concerns nor the
// reporter's account of what happened.
struct DeathReport {
    DeathReportStatus status = DeathReportStatus::reported;
    // May be empty.
    QString reporterName;
    QString relationship;
    // Local time.
    QDateTime filedAt;
    QString certificateRef;

    bool operator==(const DeathReport&) const = default;
};

// The window after an approved report in which the owner can still stop the
// release. None is ever open, and what one holds is not settled yet.
struct ReleaseWindow {
    bool operator==(const ReleaseWindow&) const = default;
};

// The death reports of this run, in memory only: it starts empty, keeps
// nothing across runs, never fails and never opens a release window.
class LifecycleService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds filingDelay{500};

    explicit LifecycleService(Clock& clock, QObject* parent = nullptr);

    // A copy of the held reports, newest first.
    QCoro::Task<QList<DeathReport>> deathReports() const;
    // Files a `reported` report filingDelay from now, at the front of the
    // list, with the texts as given (the caller trims them).
    QCoro::Task<DeathReport> submitDeathReport(QString certificateRef, QString reporterName, QString relationship);
    QCoro::Task<std::optional<ReleaseWindow>> activeReleaseWindow() const;

private:
    Clock& m_clock;
    QList<DeathReport> m_reports;
};

} // namespace tav
