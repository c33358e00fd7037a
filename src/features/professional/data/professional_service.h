#pragma once

#include "core/tav_exception.h"
#include "features/professional/data/professional_records.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace tav {

class Clock;

// A refusal of the professional service: an unknown id, or an operation the
// object's status does not allow.
using ProfessionalServiceException = NamedException<"ProfessionalServiceException">;

// The professional directory, the owner's connections and the signed-in
// professional's review queue. Every query delivers once, on the next turn of
// the event loop; a list is a copy taken at the call.
class ProfessionalService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<FrozenList<Professional>> directory() const = 0;
    // The professional with that id, or none.
    virtual QCoro::Task<std::optional<Professional>> professional(QString professionalId) const = 0;
    virtual QCoro::Task<FrozenList<Connection>> connections() const = 0;
    virtual QCoro::Task<KycStatus> kycStatus() const = 0;
    // The first review with that id (exact text), or none.
    virtual QCoro::Task<std::optional<DeathReportReview>> review(QString reviewId) const = 0;
    // Every review, whatever its status.
    virtual QCoro::Task<FrozenList<DeathReportReview>> reviewQueue() const = 0;

    // Cancels a requested connection or revokes an accepted one; throws
    // ProfessionalServiceException for an unknown id or any other status.
    virtual void withdrawConnection(const QString& connectionId) = 0;
    // Approves a review awaiting its decision; throws for an unknown id, a
    // decided review, or a KYC status other than verified.
    virtual void authorizeReview(const QString& reviewId) = 0;
    // Rejects a review awaiting its decision with the trimmed reason; throws
    // for an unknown id, a decided review or a reason of blanks only.
    virtual void rejectReview(const QString& reviewId, const QString& reason) = 0;

Q_SIGNALS:
    void connectionsChanged();
    void reviewChanged(const QString& reviewId);
};

// What a tool or test puts into the service in place of its empty start.
struct ProfessionalSeed {
    QList<Professional> directory;
    QList<Connection> connections;
    QList<DeathReportReview> reviews;
    KycStatus kycStatus = KycStatus::verified;
};

// The service of this run, in memory only: it starts with an empty directory,
// no connections, no reviews and a verified KYC status, and stores nothing.
class MockProfessionalService : public ProfessionalService {
    Q_OBJECT
public:
    explicit MockProfessionalService(Clock& clock, QObject* parent = nullptr);

    // Replaces everything the service holds; for tools and tests, before any
    // provider has read it.
    void seed(ProfessionalSeed seed);

    QCoro::Task<FrozenList<Professional>> directory() const override;
    QCoro::Task<std::optional<Professional>> professional(QString professionalId) const override;
    QCoro::Task<FrozenList<Connection>> connections() const override;
    QCoro::Task<KycStatus> kycStatus() const override;
    QCoro::Task<std::optional<DeathReportReview>> review(QString reviewId) const override;
    QCoro::Task<FrozenList<DeathReportReview>> reviewQueue() const override;

    void withdrawConnection(const QString& connectionId) override;
    void authorizeReview(const QString& reviewId) override;
    void rejectReview(const QString& reviewId, const QString& reason) override;

private:
    DeathReportReview& waitingReview(const QString& reviewId);

    Clock& m_clock;
    QList<Professional> m_directory;
    QList<Connection> m_connections;
    QList<DeathReportReview> m_reviews;
    KycStatus m_kycStatus = KycStatus::verified;
};

} // namespace tav
