#pragma once

#include "design/gadget_list_model.h"
#include "features/concierge/data/concierge_directory.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class AppLocalizations;
class Clock;

// A whole number with "," between groups of three digits: 2400 → "2,400".
QString conciergeThousands(qint64 number);

// The tiers a concierge offers, in the order setup, plus, private, each as
// its short label, " · $" and its price in groups of three: "Setup · $799".
// The sign and the separator are the same in every language.
QStringList conciergeTierPills(const AppLocalizations& messages, const QStringList& tierIds);

// The sections and the availability side by side from a window 980 wide.
bool conciergeProfileSideBySide(qreal windowWidth);

// One credential as shown.
struct ConciergeCredentialRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool verified MEMBER verified)
public:
    QString title;
    bool verified = false;
    friend bool operator==(const ConciergeCredentialRow&, const ConciergeCredentialRow&) = default;
};

// One testimonial as shown: its author, stars, body between “ and ” and date.
struct ConciergeReviewRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString reviewId MEMBER reviewId)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(int stars MEMBER stars)
    Q_PROPERTY(QString starsText MEMBER starsText)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString date MEMBER date)
public:
    QString reviewId;
    QString author;
    int stars = 0;
    QString starsText; // what a screen reader says of the stars
    QString body;
    QString date;
    friend bool operator==(const ConciergeReviewRow&, const ConciergeReviewRow&) = default;
};

// One bookable day: its date (YYYY-MM-DD), its label ("Wed 5 Mar", or the
// date when it does not read) and its count of slots in words.
struct ConciergeDayRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString slotsText MEMBER slotsText)
public:
    QString date;
    QString label;
    QString slotsText;
    friend bool operator==(const ConciergeDayRow&, const ConciergeDayRow&) = default;
};

QList<ConciergeDayRow> conciergeDayRows(const QList<ConciergeDay>& days, const AppLocalizations& messages,
                                        const QString& locale);

// One concierge's page: the profile in the page's language, its sections,
// and the days of the next 30 on which a session can be booked, computed once
// when the page opens. `found` turns false when the directory no longer holds
// the slug on a rebuild; the days stay those of the opening.
class ConciergeProfilePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the directory and the clock are read
    // from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString pictureAddress READ pictureAddress NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString place READ place NOTIFY changed)
    Q_PROPERTY(QString certified READ certified NOTIFY changed)
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    Q_PROPERTY(QString reviewCount READ reviewCount NOTIFY changed)
    Q_PROPERTY(QString biography READ biography NOTIFY changed)
    Q_PROPERTY(QString regionLabel READ regionLabel NOTIFY changed)
    Q_PROPERTY(QStringList specialties READ specialties NOTIFY changed)
    // Each language as its flag, a blank and its name.
    Q_PROPERTY(QStringList languages READ languages NOTIFY changed)
    Q_PROPERTY(QStringList tiers READ tiers NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* credentials READ credentials CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* reviews READ reviews CONSTANT)
    Q_PROPERTY(tav::GadgetListModel* days READ days CONSTANT)
    // The date of the chosen day, empty while none is.
    Q_PROPERTY(QString selectedDay READ selectedDay NOTIFY changed)
public:
    explicit ConciergeProfilePage(QObject* parent = nullptr);

    // Reads this directory and opens the page on the clock's day; a page made
    // by QML reads the scope's.
    void attach(const ConciergeDirectory* directory, const Clock* clock);
    // Reads the concierge again, as a rebuild of the page does.
    void refresh() { rebuild(); }

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& slug() const { return m_slug; }
    void setSlug(const QString& slug);
    bool found() const { return m_profile.has_value(); }
    QString displayName() const { return m_profile ? m_profile->displayName : QString(); }
    QString initials() const { return m_profile ? m_profile->initials : QString(); }
    QString pictureAddress() const { return m_profile ? m_profile->pictureAddress : QString(); }
    QString headline() const { return m_profile ? m_profile->headline : QString(); }
    QString biography() const { return m_profile ? m_profile->biography : QString(); }
    QString place() const;
    QString certified() const;
    QString rating() const;
    QString reviewCount() const;
    QString regionLabel() const;
    QStringList specialties() const;
    QStringList languages() const;
    QStringList tiers() const;
    GadgetListModel* credentials() const { return m_credentials; }
    GadgetListModel* reviews() const { return m_reviews; }
    GadgetListModel* days() const { return m_days; }
    const QString& selectedDay() const { return m_selectedDay; }

    // Makes a day of the availability the chosen one; another date is ignored.
    Q_INVOKABLE void selectDay(const QString& date);
    // The booking flow's route for this concierge: without a day, or with
    // the chosen one.
    Q_INVOKABLE QString bookingRoute(bool withChosenDay) const;
    Q_INVOKABLE bool sideBySide(qreal windowWidth) const { return conciergeProfileSideBySide(windowWidth); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void open();
    void rebuild();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    const ConciergeDirectory* m_directory = nullptr;
    const Clock* m_clock = nullptr;
    QString m_locale = QStringLiteral("en");
    QString m_slug;
    bool m_opened = false;
    std::optional<ConciergeProfileData> m_profile; // in the page's language
    QList<ConciergeDay> m_availability;
    QString m_selectedDay;
    GadgetListModel* m_credentials;
    GadgetListModel* m_reviews;
    GadgetListModel* m_days;
};

} // namespace tav
