#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav {

// The enumerations of the professional directory and review queue. A value's
// index is its place in the declaration; its text form is the enumeration's
// name, a point and the value's name ("ConnectionStatus.revoked").
enum class ProfessionalType { lawyer, notary, accountant, advisor };
enum class ConnectionStatus { requested, accepted, rejected, cancelled, revoked };
enum class KycStatus { verified, pending, unverified };
enum class ReviewStatus { awaitingReview, approved, rejected };

QString toText(ProfessionalType value);
QString toText(ConnectionStatus value);
QString toText(KycStatus value);
QString toText(ReviewStatus value);

// A connection is active while requested or accepted; the others are past.
inline bool isActive(ConnectionStatus status)
{
    return status == ConnectionStatus::requested || status == ConnectionStatus::accepted;
}

// One professional of the directory.
struct Professional {
    QString professionalId;
    ProfessionalType type = ProfessionalType::lawyer;
    QString name;
    QString firm;
    QStringList specialties;
    // Keys of the languages spoken ("english", "arabic", ...).
    QStringList languages;
    // Out of 5; not a number when the directory does not know it.
    double rating = 0;
    QString email;

    bool operator==(const Professional&) const = default;
};

// The owner's connection with one professional.
struct Connection {
    QString connectionId;
    QString professionalId;
    ConnectionStatus status = ConnectionStatus::requested;
    QDateTime requestedAt;
    QDateTime changedAt;

    bool operator==(const Connection&) const = default;
};

// One death report waiting for the signed-in professional's decision, with
// the case facts the ceremony shows.
struct DeathReportReview {
    QString reviewId;
    ReviewStatus status = ReviewStatus::awaitingReview;
    QString deceasedName;
    QString reporterName;
    QString reporterRelationship;
    QDateTime filedAt;
    QStringList documents;
    // Set once decided.
    QDateTime decidedAt;
    // Set when rejected: the trimmed reason.
    QString rejectionReason;

    bool operator==(const DeathReportReview&) const = default;
};

// A list handed out by the service: a copy of the service's list at the time
// of the call, which its receiver can read but not change.
template <typename T>
class FrozenList {
public:
    FrozenList() = default;
    explicit FrozenList(QList<T> items) : m_items(std::move(items)) {}

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T& at(qsizetype i) const { return m_items.at(i); }
    const T& operator[](qsizetype i) const { return m_items.at(i); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }
    // A copy the caller owns.
    QList<T> toList() const { return m_items; }

    bool operator==(const FrozenList&) const = default;

private:
    QList<T> m_items;
};

} // namespace tav
