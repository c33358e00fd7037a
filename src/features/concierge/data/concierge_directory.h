#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tav {

class AppLocalizations;
class Clock;

// One credential of a concierge: its title and whether we verified it.
struct ConciergeCredential {
    QString title;
    bool verified = false;
    bool operator==(const ConciergeCredential&) const = default;
};

// One concierge of the directory. Headline, city, biography and tagline are
// English in the constant data; localized() gives them in another language.
struct ConciergeProfileData {
    QString slug; // lower-case words joined by "-", used in page paths
    QString displayName;
    QString initials; // given name and first family name, a title left out
    QString pictureAddress;
    QString headline;
    QString regionKey;
    QString city;
    int yearsExperience = 0;
    QString biography;
    QList<ConciergeCredential> credentials;
    QStringList specialtyKeys;
    QStringList languageCodes;
    QStringList tierIds; // in the order setup, plus, private
    QString certifiedSince; // YYYY-MM-DD
    double rating = 0;
    int reviewCount = 0;
    QString tagline;

    // A copy whose headline, city, biography and tagline are those of the
    // message set, for a demonstration profile; any other profile unchanged.
    ConciergeProfileData localized(const AppLocalizations& messages) const;

    bool operator==(const ConciergeProfileData&) const = default;
};

// One customer's word on a concierge; the body is English (see
// conciergeTestimonialBody).
struct ConciergeTestimonialData {
    QString id; // "t-", the concierge's initials in lower case, "-", running number
    QString conciergeSlug;
    QString author;
    QString date; // YYYY-MM-DD
    int rating = 0;
    QString body;
    bool operator==(const ConciergeTestimonialData&) const = default;
};

// One bookable day: its date (YYYY-MM-DD) and its slots' times (HH:MM,
// ascending).
struct ConciergeDay {
    QString date;
    QStringList times;
    bool operator==(const ConciergeDay&) const = default;
};

struct ConciergeLanguage {
    QString code;
    QString flag;
    QString nativeName;
    bool operator==(const ConciergeLanguage&) const = default;
};

// The vocabularies, in display order.
const QList<ConciergeLanguage>& conciergeLanguages();
const QStringList& conciergeRegionKeys();
const QStringList& conciergeSpecialtyKeys();
const QStringList& conciergeTierIds();

// The tier maps, keyed by tier id; an id outside a map has no value there and
// each reader says its own default.
std::optional<int> conciergeTierPrice(const QString& tierId);          // US dollars
std::optional<int> conciergeTierDurationMinutes(const QString& tierId);
std::optional<QString> conciergeTierCadence(const QString& tierId);    // "once", "yearly", "starts_at"

// The eight demonstration profiles, each picture at portraitBase + "/" +
// slug + ".png" (the portrait base address of ServiceConfig), and the
// seventeen testimonials, in their fixed order.
QList<ConciergeProfileData> conciergeDemoProfiles(const QString& portraitBase);
const QList<ConciergeTestimonialData>& conciergeTestimonials();

// The live directory: the profiles a tool or test put there (see
// ConciergeDirectorySeam); the application adds none.
class ConciergeDirectory {
public:
    ConciergeDirectory() = default;
    explicit ConciergeDirectory(QList<ConciergeProfileData> profiles) : m_profiles(std::move(profiles)) {}

    const QList<ConciergeProfileData>& profiles() const { return m_profiles; }
    // The first profile with this slug, or none.
    std::optional<ConciergeProfileData> bySlug(const QString& slug) const;

private:
    QList<ConciergeProfileData> m_profiles;
};

// The demonstration profile a testimonial names, whatever the live directory
// holds; none for another slug.
std::optional<ConciergeProfileData> conciergeTestimonialProfile(const QString& slug, const QString& portraitBase);
// The testimonials of one concierge in their fixed order.
QList<ConciergeTestimonialData> testimonialsForConcierge(const QString& slug);
// A testimonial's body in the message set's language; the fallback for an id
// that is not one of ours.
QString conciergeTestimonialBody(const AppLocalizations& messages, const QString& id, const QString& fallback);

// The language entry of a code; for another code the globe and the code in
// upper case.
ConciergeLanguage conciergeLanguageMeta(const QString& code);
// Labels in the message set's language; a key outside the vocabulary is its
// own label.
QString conciergeRegionLabel(const AppLocalizations& messages, const QString& key);
QString conciergeSpecialtyLabel(const AppLocalizations& messages, const QString& key);
// "setup" and "plus" have their labels; any other id reads as "private".
QString conciergeTierShort(const AppLocalizations& messages, const QString& tierId);
QString conciergeTierFull(const AppLocalizations& messages, const QString& tierId);

// The weekdays among the 30 days from today (the clock's local date), each
// with 2 to 4 of the five fixed times, chosen from the slug alone: the same
// for one slug on one day.
QList<ConciergeDay> buildConciergeAvailability(const ConciergeProfileData& profile, const Clock& clock);

// A whole amount of US dollars in the language's currency format without
// decimals ("$2,400"); "$" and the amount with the default grouping when
// the format renders nothing.
QString formatConciergePrice(int amount, const QString& language);
// The same with another currency formatter, which gives an empty text when it
// cannot render the amount.
QString formatConciergePriceWith(int amount, const QString& language,
                                 const std::function<QString(int, const QString&)>& currency);

// An ISO-8601 date-time as the language's long date, ", " and short time, in
// local time; empty for empty, the text itself when it does not read.
QString formatConciergeDateTime(const QString& iso, const QString& language);

} // namespace tav
