#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;
class Clock;

// The concierge dashboard shows fixed demonstration figures, the same to every
// user whatever the concierge store holds; only the session dates follow the
// present moment.

// Whole amounts in US dollars.
struct ConciergeEarnings {
    int lifetime = 0;
    int pendingPayout = 0;
    int thisMonth = 0;
    int thisYear = 0;
};

struct ConciergeUpcomingSession {
    QString customer;
    QString focusKey; // the message of the session's focus
    QString id;
    QString tierId;
    QString when; // local ISO-8601 date-time
};

struct ConciergePastSession {
    QString customer;
    int earned = 0;
    QString id;
    int rating = 0;
    QString tierId;
    QString when; // local ISO-8601 date-time
};

ConciergeEarnings conciergeDashboardEarnings();
// The sessions 3, 7 and 14 days after `now`, and 9, 30 and 45 days before it.
QList<ConciergeUpcomingSession> conciergeUpcomingSessions(const QDateTime& now);
QList<ConciergePastSession> conciergePastSessions(const QDateTime& now);

// Four earnings tiles a row from 640 of available width, else two.
int conciergeTilesPerRow(qreal availableWidth);
// The profile and metrics cards side by side from a window 720 wide.
bool conciergeDashboardCardsSideBySide(qreal windowWidth);

// One earnings tile: its icon, label and formatted amount.
struct ConciergeStatRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString icon;
    QString label;
    QString value;
    friend bool operator==(const ConciergeStatRow&, const ConciergeStatRow&) = default;
};

// One session card: the customer, the date and tier line, the focus (upcoming
// only), the text at the trailing side (the id of an upcoming session, the
// amount earned by a past one) and the stars (past only).
struct ConciergeSessionRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sessionId MEMBER sessionId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString trailing MEMBER trailing)
    Q_PROPERTY(int stars MEMBER stars)
    Q_PROPERTY(QString starsText MEMBER starsText)
public:
    QString sessionId;
    QString title;
    QString subtitle;
    QString detail;
    QString trailing;
    int stars = 0;
    QString starsText; // what a screen reader says of the stars
    friend bool operator==(const ConciergeSessionRow&, const ConciergeSessionRow&) = default;
};

// One performance metric: its label and value.
struct ConciergeMetricRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString label;
    QString value;
    friend bool operator==(const ConciergeMetricRow&, const ConciergeMetricRow&) = default;
};

QList<ConciergeStatRow> conciergeStatRows(const ConciergeEarnings& earnings, const AppLocalizations& messages,
                                          const QString& locale);
QList<ConciergeSessionRow> conciergeUpcomingRows(const QList<ConciergeUpcomingSession>& sessions,
                                                 const AppLocalizations& messages, const QString& locale);
QList<ConciergeSessionRow> conciergePastRows(const QList<ConciergePastSession>& sessions,
                                             const AppLocalizations& messages, const QString& locale);
QList<ConciergeMetricRow> conciergeMetricRows(const AppLocalizations& messages);

// The dashboard's rows in the page's language, built from the scope's clock
// when the page is made and again when its language changes.
class ConciergeDashboardPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the clock is read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(tav::GadgetListModel* stats READ stats CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* upcoming READ upcoming CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* past READ past CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* metrics READ metrics CONSTANT)
public:
    explicit ConciergeDashboardPage(QObject* parent = nullptr);

    // Binds the clock; a page made by QML does this itself from its scopes.
    void attach(const Clock* clock);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    GadgetListModel* stats() const { return m_stats; }
    GadgetListModel* upcoming() const { return m_upcoming; }
    GadgetListModel* past() const { return m_past; }
    GadgetListModel* metrics() const { return m_metrics; }

    Q_INVOKABLE int tilesPerRow(qreal availableWidth) const { return conciergeTilesPerRow(availableWidth); }
    Q_INVOKABLE bool cardsSideBySide(qreal windowWidth) const
    {
        return conciergeDashboardCardsSideBySide(windowWidth);
    }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void localeChanged();

private:
    void rebuild();

    PageScopes* m_scopes = nullptr;
    const Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    GadgetListModel* m_stats;
    GadgetListModel* m_upcoming;
    GadgetListModel* m_past;
    GadgetListModel* m_metrics;
};

} // namespace tav
