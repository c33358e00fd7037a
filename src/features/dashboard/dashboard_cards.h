#pragma once

#include "surface/demo_surface.h"
#include "vaultdata/models.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tav {

class Clock;
class AppLocalizations;
class DemoSurfaceController;

// The instant a local wall-clock time stands for, in ms since the epoch.
std::int64_t localTimeToEpochMs(const LocalDateTime& time);

// How long ago an entry changed, in the language of `messages`: "just now"
// below a minute and for any time in the future, then whole truncated
// minutes, hours, days and months, as the vault overview says them.
QString entryAgeText(const AppLocalizations& messages, std::int64_t nowMs, const LocalDateTime& updatedAt);

// The review card's figures: invitations neither revoked nor expired whose
// expiry does not read as a time before now (an unreadable one counts), and
// comments still open.
struct ReviewCounts {
    int active = 0;
    int open = 0;
    friend bool operator==(const ReviewCounts&, const ReviewCounts&) = default;
};
ReviewCounts countReviews(const DemoList<DemoReviewInvitation>& invitations,
                          const DemoList<DemoReviewComment>& comments, std::int64_t nowMs);

// The side cards' data for QML: entry ages on the scope's clock, section
// icons, entry routes, and the review figures, which follow only the store's
// review invitations and comments.
class DashboardCardsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DashboardCards)
    QML_SINGLETON
    Q_PROPERTY(int reviewActive READ reviewActive NOTIFY reviewChanged)
    Q_PROPERTY(int reviewOpen READ reviewOpen NOTIFY reviewChanged)
    // How many times the review figures were worked out (each with a new now).
    Q_PROPERTY(int reviewBuilds READ reviewBuilds NOTIFY reviewChanged)
    // The scope clock's time, read anew each minute, so that ages said against
    // it advance while a page stays open.
    Q_PROPERTY(qint64 minuteNow READ minuteNow NOTIFY minuteNowChanged)
public:
    DashboardCardsQml(DemoSurfaceController& surface, Clock& clock, QObject* parent = nullptr);
    static DashboardCardsQml* create(QQmlEngine* engine, QJSEngine*);

    int reviewActive() const { return m_review.active; }
    int reviewOpen() const { return m_review.open; }
    int reviewBuilds() const { return m_reviewBuilds; }
    qint64 minuteNow() const { return m_minuteNow; }

    // The age of an ISO time at `nowMs` (minuteNow, so that a binding follows
    // it) in the language `locale`; "just now" for text that does not read as
    // a time.
    Q_INVOKABLE QString age(const QString& updatedAt, const QString& locale, qint64 nowMs) const;
    // The section's icon, or a document icon outside the catalogue.
    Q_INVOKABLE QString sectionIcon(const QString& sectionId) const;
    // The entry's editor (Routes::entryEditor) for a row of recent activity.
    Q_INVOKABLE QString entryRoute(const QString& sectionId, const QString& schemaSlug, const QString& entryId) const;

Q_SIGNALS:
    void reviewChanged();
    void minuteNowChanged();

private:
    void recountReviews();

    DemoSurfaceController& m_surface;
    Clock& m_clock;
    ReviewCounts m_review;
    int m_reviewBuilds = 0;
    qint64 m_minuteNow = 0;
    bool m_minuteNotePending = false;
};

} // namespace tav
