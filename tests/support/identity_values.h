/*
 * Gives tests one constant, ordered table of sixteen key and value pairs, all plain text, to fill
 * in or compare an identity with.
 */
#pragma once

// A valid value for each measured key of the identity, in measured order: an
// identity filled in as its owner would have saved it.
#include <QList>
#include <QString>

#include <utility>

namespace tav::test {

// Built on the first call and shared by every caller in the program; the reference stays valid
// until exit, and a test that wants other values must change a copy.
inline const QList<std::pair<QString, QString>>& measuredIdentityValues()
{
    // A list of pairs keeps the order in which the entries stand here, which a hash would lose.
    // Dates are written year first, as in "1980-02-03".
    static const QList<std::pair<QString, QString>> values{
        {QStringLiteral("legalFirstName"), QStringLiteral("Iris")},
        {QStringLiteral("legalLastName"), QStringLiteral("Vale")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("1980-02-03")},
        {QStringLiteral("placeOfBirthCountry"), QStringLiteral("Portugal")},
        {QStringLiteral("primaryNationality"), QStringLiteral("Portuguese")},
        {QStringLiteral("mothersMaidenName"), QStringLiteral("Quillfeather")},
        {QStringLiteral("primaryEmail"), QStringLiteral("iris@example.test")},
        {QStringLiteral("mobile"), QStringLiteral("+351 900 000 000")},
        {QStringLiteral("currentAddress"), QStringLiteral("1 Rua Alta, Lisboa")},
        {QStringLiteral("maritalStatus"), QStringLiteral("Single")},
        {QStringLiteral("habitualResidence"), QStringLiteral("Portugal")},
        {QStringLiteral("taxResidence"), QStringLiteral("Portugal")},
        {QStringLiteral("primaryIdType"), QStringLiteral("Passport")},
        {QStringLiteral("primaryIdCountry"), QStringLiteral("Portugal")},
        {QStringLiteral("primaryIdNumber"), QStringLiteral("ZX9981234")},
        {QStringLiteral("primaryIdExpiresOn"), QStringLiteral("2031-05-06")},
    };
    return values;
}

} // namespace tav::test
