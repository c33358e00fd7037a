#pragma once

#include "design/gadget_list_model.h"
#include "design/select_option.h"
#include "features/concierge/data/concierge_directory.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tav {

class AppLocalizations;

// What the directory is narrowed to: a language code, a region key, a
// specialty key and a tier id (each empty for no narrowing), and the order
// ("rating", "experience" or "availability").
struct ConciergeDirectoryFilter {
    QString language;
    QString region;
    QString specialty;
    QString tier;
    QString sort = QStringLiteral("rating");
};

// The profiles the filter keeps, in the filter's order: by rating, highest
// first, where every hundred reviews weighs a tenth of a star; by years of
// experience, most first; or by display name as plain text. Profiles equal
// by the order keep the directory's order among themselves.
QList<ConciergeProfileData> conciergeFiltered(const QList<ConciergeProfileData>& directory,
                                              const ConciergeDirectoryFilter& filter);

// Five selects a row in a filter panel 880 wide, two from 560, else one.
int conciergeFilterColumns(qreal panelWidth);
// Three cards a row in a content 980 wide, two from 640, else one.
int conciergeCardColumns(qreal contentWidth);

// The message of an empty result: no match while the directory holds anyone,
// else the word that concierges are still to come.
QString conciergeDirectoryEmptyText(const AppLocalizations& messages, bool directoryEmpty);

// One language flag of a card, with the language's native name (or the code
// in capitals) as its tooltip.
struct ConciergeFlagRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString flag MEMBER flag)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString flag;
    QString name;
    friend bool operator==(const ConciergeFlagRow&, const ConciergeFlagRow&) = default;
};

// One card of the directory, its texts as shown in the page's language.
struct ConciergeCardRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QString pictureAddress MEMBER pictureAddress)
    Q_PROPERTY(QString headline MEMBER headline)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(QString tagline MEMBER tagline)
    Q_PROPERTY(QStringList specialties MEMBER specialties)
    Q_PROPERTY(QList<tav::ConciergeFlagRow> flags MEMBER flags)
    Q_PROPERTY(QString rating MEMBER rating)
    Q_PROPERTY(QString reviews MEMBER reviews)
    Q_PROPERTY(QString certified MEMBER certified)
public:
    QString slug;
    QString displayName;
    QString initials;
    QString pictureAddress;
    QString headline;
    QString place;       // the city, " · " and the years of experience
    QString tagline;     // between “ and ”
    QStringList specialties; // the first three, labelled
    QList<ConciergeFlagRow> flags;
    QString rating;      // one decimal
    QString reviews;     // "(" + the review count + ")"
    QString certified;   // the certification pill
    friend bool operator==(const ConciergeCardRow&, const ConciergeCardRow&) = default;
};

// A profile's texts shared by the directory's card and the profile page: the
// rating with one decimal, the city and years, the review count.
QString conciergeRatingText(double rating);
QString conciergePlaceLine(const AppLocalizations& messages, const ConciergeProfileData& profile);
QString conciergeReviewCountText(const AppLocalizations& messages, int reviews);

ConciergeCardRow conciergeCardRow(const ConciergeProfileData& profile, const AppLocalizations& messages,
                                  const QString& locale);

// The directory page's state: the four filters and the order, the choices of
// its five selects and the cards of the profiles kept, in the page's
// language. The choices live as long as the page.
class ConciergeDirectoryPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: the live directory is read from them.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    // The filters, each empty for none, and the order; an empty order is
    // "rating".
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QString region READ region WRITE setRegion NOTIFY changed)
    Q_PROPERTY(QString specialty READ specialty WRITE setSpecialty NOTIFY changed)
    Q_PROPERTY(QString tier READ tier WRITE setTier NOTIFY changed)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY changed)
    // The entries of each select; the four filters' begin with their "any"
    // entry, whose value is empty.
    Q_PROPERTY(QList<tav::TavSelectOption> languageChoices READ languageChoices NOTIFY changed)
    Q_PROPERTY(QList<tav::TavSelectOption> regionChoices READ regionChoices NOTIFY changed)
    Q_PROPERTY(QList<tav::TavSelectOption> specialtyChoices READ specialtyChoices NOTIFY changed)
    Q_PROPERTY(QList<tav::TavSelectOption> tierChoices READ tierChoices NOTIFY changed)
    Q_PROPERTY(QList<tav::TavSelectOption> sortChoices READ sortChoices NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* cards READ cards CONSTANT)
    // The message shown in place of the cards when none is kept.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
public:
    explicit ConciergeDirectoryPage(QObject* parent = nullptr);

    // Reads this directory; a page made by QML reads the scope's.
    void attach(const ConciergeDirectory* directory);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& language() const { return m_filter.language; }
    void setLanguage(const QString& value) { update(m_filter.language, value); }
    const QString& region() const { return m_filter.region; }
    void setRegion(const QString& value) { update(m_filter.region, value); }
    const QString& specialty() const { return m_filter.specialty; }
    void setSpecialty(const QString& value) { update(m_filter.specialty, value); }
    const QString& tier() const { return m_filter.tier; }
    void setTier(const QString& value) { update(m_filter.tier, value); }
    const QString& sort() const { return m_filter.sort; }
    void setSort(const QString& value);
    TavSelectOptions languageChoices() const;
    TavSelectOptions regionChoices() const;
    TavSelectOptions specialtyChoices() const;
    TavSelectOptions tierChoices() const;
    TavSelectOptions sortChoices() const;
    GadgetListModel* cards() const { return m_cards; }
    QString emptyText() const;

    Q_INVOKABLE int filterColumns(qreal panelWidth) const { return conciergeFilterColumns(panelWidth); }
    Q_INVOKABLE int cardColumns(qreal contentWidth) const { return conciergeCardColumns(contentWidth); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void update(QString& field, const QString& value);
    void rebuild();
    const AppLocalizations& messages() const;

    PageScopes* m_scopes = nullptr;
    const ConciergeDirectory* m_directory = nullptr;
    QString m_locale = QStringLiteral("en");
    ConciergeDirectoryFilter m_filter;
    GadgetListModel* m_cards;
};

} // namespace tav
