/*
 * Turns one death report into the texts and states a page binds to, and sends the decision on it
 * to the service. Once attach() has given the scope, follow() ties the model to the query of the
 * current id, and the getters read that query at each call instead of keeping copies. authorize()
 * and reject() both end in decide(), which raises m_busy; the review's arrival, a new id or an
 * exception lowers it.
 */
#include "features/professional/review_ceremony_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "design/snack_messenger.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "features/professional/review_queue_model.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"

#include <QQuickItem>

namespace tav {

namespace {

// The review value a model follows (a ReviewQuery, watched through its base).
const ReviewQuery* queryOf(const QPointer<LiveQueryBase>& watched)
{
    // The downcast holds because m_review is only ever set from ProfessionalScope::review(); null
    // stays null.
    return static_cast<const ReviewQuery*>(watched.data());
}

// Loading, failed and missing reviews all come out as null, which the getters turn into empty
// text. The pointer leads into the query's own value, so it is for immediate use and not for
// keeping.
const DeathReportReview* reviewIn(const ReviewQuery* query)
{
    if (!query)
        return nullptr;
    const auto& value = query->value();
    return value.hasValue() && !value.hasError() && value.value() ? &*value.value() : nullptr;
}

QCoro::Task<void> confirmAuthorize(QPointer<QQuickItem> context, QPointer<ReviewCeremonyModel> model, QString title,
                                   QString message, QString confirm)
{
    const bool yes = co_await showTavConfirmDialog(context.data(), std::move(title), std::move(message),
                                                   std::move(confirm), false);
    // The model may be destroyed while the dialog is open; the QPointer is then null and nothing
    // is decided.
    if (!yes || !model)
        co_return;
    const QString reviewId = model->reviewId();
    model->decide([reviewId](ProfessionalService& service) { service.authorizeReview(reviewId); });
}

QCoro::Task<void> rejectWith(QPointer<ReviewCeremonyModel> model, QString reason)
{
    if (!model)
        co_return;
    const QString reviewId = model->reviewId();
    model->decide([reviewId, reason](ProfessionalService& service) { service.rejectReview(reviewId, reason); });
}

} // namespace

ReviewCeremonyModel::ReviewCeremonyModel(QObject* parent) : QObject(parent) {}

ReviewCeremonyModel::~ReviewCeremonyModel() = default;

void ReviewCeremonyModel::attach(ProfessionalScope& scope, SnackMessenger* snacks)
{
    m_scope = &scope;
    m_snacks = snacks;
    connect(&scope.kycStatus(), &LiveQueryBase::changed, this, &ReviewCeremonyModel::changed);
    follow();
}

void ReviewCeremonyModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "review-ceremony");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>(), &registry->get<SnackMessenger>());
}

const AppLocalizations& ReviewCeremonyModel::messages() const { return professionalMessages(m_locale); }

void ReviewCeremonyModel::setReviewId(const QString& id)
{
    if (id == m_reviewId)
        return;
    m_reviewId = id;
    // A running decision belongs to the review being left. Its arrival is no longer heard after
    // follow(), so the flag would otherwise stay up and block the new review.
    m_busy = false;
    follow();
}

void ReviewCeremonyModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT changed();
}

// Watches the scope's review of the current id in place of the one before.
void ReviewCeremonyModel::follow()
{
    // Without this, news of the former review would still reach reviewArrived() and could end a
    // busy spell of the new one.
    if (m_review)
        disconnect(m_review, nullptr, this, nullptr);
    m_review = nullptr;
    if (m_scope) {
        m_review = &m_scope->review(m_reviewId);
        connect(m_review, &LiveQueryBase::changed, this, &ReviewCeremonyModel::reviewArrived);
    }
    Q_EMIT changed();
}

// The decision running is over once the review comes back.
void ReviewCeremonyModel::reviewArrived()
{
    // A change signalled while the value is still loading leaves the model busy; a result or an
    // error ends it.
    if (m_busy && !queryOf(m_review)->value().isLoading())
        m_busy = false;
    Q_EMIT changed();
}

QString ReviewCeremonyModel::state() const
{
    if (!m_review)
        return QStringLiteral("loading");
    const auto& value = queryOf(m_review)->value();
    if (value.hasError())
        return QStringLiteral("error");
    if (!value.hasValue())
        return QStringLiteral("loading");
    // The query has answered, but with an empty optional: there is no review of this id.
    if (!value.value())
        return QStringLiteral("notFound");
    switch (value.value()->status) {
    case ReviewStatus::approved:
        return QStringLiteral("approved");
    case ReviewStatus::rejected:
        return QStringLiteral("rejected");
    default:
        return QStringLiteral("waiting");
    }
}

QString ReviewCeremonyModel::kyc() const
{
    return kycStatusKey(m_scope ? shownKycStatus(m_scope->kycStatus().value()) : KycStatus::pending);
}

bool ReviewCeremonyModel::canAuthorize() const
{
    return !m_busy && state() == QLatin1String("waiting") && kyc() == QLatin1String("verified");
}

QString ReviewCeremonyModel::deceasedName() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    return review ? review->deceasedName : QString();
}

QString ReviewCeremonyModel::reporterText() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    return review ? reviewReporterText(messages(), review->reporterName, review->reporterRelationship) : QString();
}

QString ReviewCeremonyModel::filedText() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    // Under its caption the date stands alone.
    return review && review->filedAt.isValid()
               ? longDateAndTime(review->filedAt.toString(Qt::ISODateWithMs), m_locale)
               : QString();
}

QString ReviewCeremonyModel::documents() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    return review ? review->documents.join(u'\n') : QString();
}

QString ReviewCeremonyModel::decidedText() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    return review ? reviewDateText(messages(), QStringLiteral("professionalDecidedOn"), review->decidedAt, m_locale)
                  : QString();
}

QString ReviewCeremonyModel::rejectionReason() const
{
    const DeathReportReview* review = reviewIn(queryOf(m_review));
    return review ? review->rejectionReason : QString();
}

void ReviewCeremonyModel::authorize(QQuickItem* context)
{
    if (!canAuthorize())
        return;
    // The texts are looked up before the dialog opens, so a later change of locale leaves an open
    // dialog as it is.
    const AppLocalizations& m = messages();
    runInBackground(confirmAuthorize(context, this, m.text(QStringLiteral("professionalAuthorizeTitle")),
                                     m.text(QStringLiteral("professionalAuthorizeText")),
                                     m.text(QStringLiteral("professionalAuthorizeConfirm"))),
                    this, {.area = QStringLiteral("professional"), .onFailure = {}});
}

void ReviewCeremonyModel::reject(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    // Blanks alone count as no reason: three spaces trim to empty and stop here. Unlike
    // authorizing, rejecting asks for no verified KYC status and opens no dialog.
    if (trimmed.isEmpty() || m_busy || state() != QLatin1String("waiting"))
        return;
    runInBackground(rejectWith(this, trimmed), this, {.area = QStringLiteral("professional"), .onFailure = {}});
}

void ReviewCeremonyModel::decide(const std::function<void(ProfessionalService&)>& decision)
{
    // Checked here again because the review may have been decided, or another decision started,
    // while the confirmation was open.
    if (!m_scope || m_busy || state() != QLatin1String("waiting"))
        return;
    // Raised before the call: if the review arrives while the service is still in it,
    // reviewArrived() must find the flag up to lower it. Raised afterwards, it would stay up with
    // no arrival left to clear it.
    m_busy = true;
    Q_EMIT changed();
    try {
        decision(m_scope->service());
    } catch (const ProfessionalServiceException&) {
        // No arrival can be counted on after a refusal, so the flag is lowered here and the review
        // stays open to another try.
        m_busy = false;
        Q_EMIT changed();
        if (m_snacks)
            m_snacks->show(messages().text(QStringLiteral("professionalLoadError")));
    } catch (...) {
        // Other exceptions free the model too, then travel on to the caller.
        m_busy = false;
        Q_EMIT changed();
        throw;
    }
}

} // namespace tav
