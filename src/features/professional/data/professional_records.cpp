/*
 * Builds the text form of each enumeration by using the value's number as an index into a table of
 * names, so each table must keep the order of its declaration in the header.
 */
#include "features/professional/data/professional_records.h"

namespace tav {

namespace {

// Taking the table by reference accepts any length, but the index isn't checked against N.
template <std::size_t N>
QString textOf(const char* enumeration, const char* const (&names)[N], int index)
{
    return QString::fromLatin1(enumeration) + QLatin1Char('.') + QString::fromLatin1(names[index]);
}

} // namespace

QString toText(ProfessionalType value)
{
    static const char* const names[] = {"lawyer", "notary", "accountant", "advisor"};
    return textOf("ProfessionalType", names, static_cast<int>(value));
}

QString toText(ConnectionStatus value)
{
    static const char* const names[] = {"requested", "accepted", "rejected", "cancelled", "revoked"};
    return textOf("ConnectionStatus", names, static_cast<int>(value));
}

QString toText(KycStatus value)
{
    // KycStatus::pending is 1, which picks "pending" and gives "KycStatus.pending".
    static const char* const names[] = {"verified", "pending", "unverified"};
    return textOf("KycStatus", names, static_cast<int>(value));
}

QString toText(ReviewStatus value)
{
    static const char* const names[] = {"awaitingReview", "approved", "rejected"};
    return textOf("ReviewStatus", names, static_cast<int>(value));
}

} // namespace tav
