/*
 * Lists the death reports of the shared queue as ready-worded rows and counts those still awaiting
 * a decision. A change of the queue or of the locale rebuilds rows and count in refresh(), while
 * state() and kyc() are read from the queries at each call. The two free functions word the
 * reporter and the dates, for these rows and for the case file alike.
 */
#include "features/professional/review_queue_model.h"

#include "core/scope_registry.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"

namespace tav {

QString reviewReporterText(const AppLocalizations& messages, const QString& name, const QString& relationship)
{
    // Without a name nothing is told, even if a relationship is known; a name without one takes
    // the shorter wording.
    if (name.isEmpty())
        return {};
    if (relationship.isEmpty())
        return messages.format(QStringLiteral("professionalReportedBy"), {{QStringLiteral("name"), name}});
    return messages.format(QStringLiteral("professionalReportedByRelation"),
                           {{QStringLiteral("name"), name}, {QStringLiteral("relationship"), relationship}});
}

QString reviewDateText(const AppLocalizations& messages, const QString& key, const QDateTime& when,
                       const QString& locale)
{
    if (!when.isValid())
        return {};
    return messages.format(key, {{QStringLiteral("date"), longDateAndTime(when.toString(Qt::ISODateWithMs), locale)}});
}

ReviewQueueModel::ReviewQueueModel(QObject* parent) : QObject(parent), m_rows(GadgetListModel::of<ReviewRow>(this)) {}

void ReviewQueueModel::attach(ProfessionalScope& scope)
{
    m_scope = &scope;
    m_queue = &scope.reviewQueue();
    connect(&scope.reviewQueue(), &LiveQueryBase::changed, this, &ReviewQueueModel::refresh);
    // The rows do not depend on the KYC status, so its change is passed on without rebuilding
    // them.
    connect(&scope.kycStatus(), &LiveQueryBase::changed, this, &ReviewQueueModel::changed);
    refresh();
}

void ReviewQueueModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "review-queue");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>());
}

void ReviewQueueModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refresh();
}

QString ReviewQueueModel::state() const
{
    // Null before attach() and again once the query has been destroyed; both read as loading.
    if (!m_queue)
        return QStringLiteral("loading");
    const auto& value = m_scope->reviewQueue().value();
    if (value.hasError())
        return QStringLiteral("error");
    return value.isLoading() ? QStringLiteral("loading") : QStringLiteral("ready");
}

QString ReviewQueueModel::kyc() const
{
    return kycStatusKey(m_scope ? shownKycStatus(m_scope->kycStatus().value()) : KycStatus::pending);
}

void ReviewQueueModel::refresh()
{
    QList<ReviewRow> rows;
    // Starts from zero, so loading or an error leaves no rows and no count. Reports that are
    // awaiting, approved and awaiting give three rows and a count of two.
    m_awaiting = 0;
    if (state() == QLatin1String("ready")) {
        const AppLocalizations& m = professionalMessages(m_locale);
        for (const DeathReportReview& review : m_scope->reviewQueue().value().value()) {
            if (review.status == ReviewStatus::awaitingReview)
                ++m_awaiting;
            rows.append({.reviewId = review.reviewId,
                         .deceasedName = review.deceasedName,
                         .reporterText = reviewReporterText(m, review.reporterName, review.reporterRelationship),
                         .filedText = reviewDateText(m, QStringLiteral("professionalFiledOn"), review.filedAt, m_locale),
                         .status = reviewStatusKey(review.status),
                         .statusText = reviewStatusLabel(m, review.status)});
        }
    }
    // The rows go in before the signal, so that its listeners find rows, count and state in step.
    m_rows->setRows(rows);
    Q_EMIT changed();
}

} // namespace tav
