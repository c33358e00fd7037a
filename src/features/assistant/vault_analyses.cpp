/*
 * Finds dates that fall due and facts that disagree in the stored entries, and computes a fill
 * score from figures the caller supplies. scanExpiries picks fields by key, has
 * readIsoCalendarDate turn the value into a day and measures that day against the caller's now.
 * findContradictions walks a fixed table of topics and gathers the differing values of a topic
 * across entries. The functions share no mutable state, so they can be called in any order.
 */
#include "features/assistant/vault_analyses.h"

#include <QDateTime>
#include <QStringView>

#include <algorithm>
#include <array>

namespace tav {

namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;
constexpr int kOverdueDaysKept = 30;
constexpr int kDaysAhead = 365;

// Matches by substring, so "passportExpiryDate" counts through "expiry". Separators are not
// removed: "due_date" does not hold "duedate".
bool isDateKey(const QString& key)
{
    static const std::array<QString, 4> words{QStringLiteral("expiry"), QStringLiteral("expires"),
                                              QStringLiteral("renewal"), QStringLiteral("duedate")};
    const QString lower = key.toLower();
    return std::any_of(words.begin(), words.end(), [&lower](const QString& word) { return lower.contains(word); });
}

// The value of an ASCII digit run, or -1.
int digitsValue(QStringView text)
{
    // An empty run gives 0. The callers pass at most four digits, so the int cannot overflow.
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// One fact to compare: the entry kinds that may state it and the field that holds it. The search
// lowers the entry's key but not dataKey, so a new topic must spell dataKey in lower case or it
// will match nothing.
struct ContradictionTopic {
    QString label;
    QStringList schemaSlugs;
    QString dataKey; // lower case
};

const QList<ContradictionTopic>& contradictionTopics()
{
    static const QList<ContradictionTopic> topics{
        {QStringLiteral("Nationality"),
         {QStringLiteral("my-identity"), QStringLiteral("edit-personal-profile")},
         QStringLiteral("primarynationality")},
        {QStringLiteral("Email"),
         {QStringLiteral("my-identity"), QStringLiteral("edit-personal-profile")},
         QStringLiteral("primaryemail")},
    };
    return topics;
}

} // namespace

std::optional<QDate> readIsoCalendarDate(const QString& text)
{
    const QString t = text.trimmed();
    // The length is tested first, which keeps the two index reads in range.
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    const QStringView view(t);
    const int year = digitsValue(view.mid(0, 4));
    const int month = digitsValue(view.mid(5, 2));
    const int day = digitsValue(view.mid(8, 2));
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // The year 0 of the proleptic calendar is the one Qt numbers -1.
    const QDate firstOfYear(year == 0 ? -1 : year, 1, 1);
    // Counting on from 1 January carries excess numbers over instead of rejecting them:
    // "2024-02-30" goes to 1 February, then 29 days on to 1 March. Months are added before days,
    // so the days count from the right month.
    return firstOfYear.addMonths(month - 1).addDays(day - 1);
}

QList<ExpiryAlert> scanExpiries(const QList<EntrySnapshot>& entries, std::int64_t nowMicros)
{
    QList<ExpiryAlert> alerts;
    for (const EntrySnapshot& entry : entries) {
        for (const QString& key : entry.data.keys()) {
            if (!isDateKey(key))
                continue;
            const QString value = entry.data.value(key);
            const std::optional<QDate> date = readIsoCalendarDate(value);
            if (!date)
                continue;
            // The first moment of that day here: midnight, or the end of a
            // clock change that skips it.
            const std::int64_t dueMicros = date->startOfDay().toMSecsSinceEpoch() * 1000;
            // With now at noon on 10 March, a date of 12 March is 1.5 days away and gives 1. The
            // same rounding keeps a date 30 days and 23 hours overdue, as -30.
            const std::int64_t daysLeft = (dueMicros - nowMicros) / kMicrosPerDay; // toward zero
            if (daysLeft < -kOverdueDaysKept || daysLeft > kDaysAhead)
                continue;
            alerts.append({entry.title, value.trimmed(), int(daysLeft)});
        }
    }
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const ExpiryAlert& a, const ExpiryAlert& b) { return a.daysLeft < b.daysLeft; });
    return alerts;
}

QString Contradiction::signature() const
{
    QStringList keys;
    keys.reserve(values.size());
    for (const QString& value : values)
        keys.append(value.trimmed().toLower());
    // Sorts the lowered copies, so the values themselves keep the order in which they are shown.
    std::sort(keys.begin(), keys.end());
    return label + u':' + keys.join(u'|');
}

QList<Contradiction> findContradictions(const QList<EntrySnapshot>& entries)
{
    QList<Contradiction> out;
    for (const ContradictionTopic& topic : contradictionTopics()) {
        // Runs parallel to found.values: this list decides what is a repeat, the other keeps the
        // first spelling. "French", "french " and "British" leave "French" and "British".
        QStringList seen; // lower case
        Contradiction found{topic.label, {}};
        for (const EntrySnapshot& entry : entries) {
            if (!topic.schemaSlugs.contains(entry.schemaSlug))
                continue;
            // Goes through the keys instead of looking one up, because the stored key may differ
            // from dataKey in case.
            for (const QString& key : entry.data.keys()) {
                if (key.toLower() != topic.dataKey)
                    continue;
                const QString value = entry.data.value(key).trimmed();
                if (value.isEmpty() || seen.contains(value.toLower()))
                    continue;
                seen.append(value.toLower());
                found.values.append(value);
            }
        }
        // A single distinct value means the entries agree, or that just one of them states the
        // fact.
        if (found.values.size() >= 2)
            out.append(std::move(found));
    }
    return out;
}

VaultReadiness computeVaultReadiness(int sectionsWithEntries, int totalSections, double identityRatio)
{
    // Without the test, zero sections would divide 0.0 by 0.0 and make the result NaN. With 3 of
    // 12 sections and an identity ratio of 0.8 the result is 0.4 + 0.125 = 0.525.
    const double share = totalSections == 0 ? 0.0 : double(sectionsWithEntries) / double(totalSections);
    return {identityRatio * 0.5 + share * 0.5};
}

} // namespace tav
