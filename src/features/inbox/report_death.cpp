/*
 * Drives the death report page from choosing an owner, through the form and its confirmation, to
 * the filing. Press handlers and owner updates change plain fields and then call rebuild(), which
 * works out the missing-field flags and signals the page. The filing runs as a background
 * coroutine with its own copies of the texts and a guarded pointer to the page, and its outcome
 * comes back through a callback that updates the same fields. A filing needs submit() to have
 * opened the confirmation first.
 */
#include "features/inbox/report_death.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "features/inbox/data/inbox_providers.h"
#include "features/inbox/inbox_scope.h"
#include "features/lifecycle/lifecycle_scope.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include <functional>

namespace tav {

namespace {

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Files the report; the reports are asked again whether or not the page is
// still there, and the page hears of the outcome only while it is.
QCoro::Task<void> fileAndTell(LifecycleScope& lifecycle, QString certificateRef, QString reporterName,
                              QString relationship, QPointer<ReportDeathModel> page,
                              std::function<void(bool filed)> tell)
{
    bool filed = false;
    try {
        // The texts arrive by value because the coroutine can outlive the call that started it;
        // the scope comes by reference and must last until the service has answered.
        QCoro::Task<DeathReport> task = lifecycle.lifecycleService().submitDeathReport(
            std::move(certificateRef), std::move(reporterName), std::move(relationship));
        co_await std::move(task);
        filed = true;
        lifecycle.deathReports().requery();
    } catch (const std::exception&) {
        filed = false;
    }
    // The callback uses the page without a check of its own; this test guards it, with no
    // suspension between the two.
    if (page)
        tell(filed);
}

} // namespace

ReportDeathModel::ReportDeathModel(QObject* parent) : QObject(parent), m_owners(GadgetListModel::of<ReportDeathOwner>(this)) {}

void ReportDeathModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "report-death");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach(scope.get<InboxScope>().inboxProviders(), scope.get<LifecycleScope>());
}

void ReportDeathModel::attach(InboxProviders& providers, LifecycleScope& lifecycle)
{
    m_providers = &providers;
    m_lifecycle = &lifecycle;
    connect(m_providers, &InboxProviders::ownerCardsChanged, this, &ReportDeathModel::updateOwners);
    updateOwners();
}

ReportDeathModel::Stage ReportDeathModel::stage() const
{
    // Filed is tested first because the chosen owner stays set after the filing.
    if (m_filed)
        return Stage::Filed;
    return m_ownerId.isEmpty() ? Stage::ChoosingOwner : Stage::Form;
}

void ReportDeathModel::updateOwners()
{
    QList<ReportDeathOwner> owners;
    for (const OwnerCardData& card : m_providers->ownerCards())
        owners.append({.ownerId = card.ownerId, .invitedAt = card.invitedAt});
    m_owners->setRows(owners);
    // A single card leaves nothing to choose, so its owner is taken and the stage moves to the
    // form. With two cards the id stays empty until chooseOwner(). An id already set is kept when
    // the cards change.
    if (m_ownerId.isEmpty() && m_providers->ownerCards().size() == 1)
        m_ownerId = m_providers->ownerCards().constFirst().ownerId;
    rebuild();
}

void ReportDeathModel::rebuild()
{
    // Before the first submit() the flags stay false, so an untouched form shows no errors.
    m_missing = m_showErrors ? Missing{blank(m_certificateRef), blank(m_relationship), blank(m_account)} : Missing{};
    Q_EMIT changed();
}

void ReportDeathModel::setCertificateRef(const QString& text)
{
    if (text == m_certificateRef)
        return;
    m_certificateRef = text;
    Q_EMIT textsChanged();
}

void ReportDeathModel::setRelationship(const QString& text)
{
    if (text == m_relationship)
        return;
    m_relationship = text;
    Q_EMIT textsChanged();
}

void ReportDeathModel::setAccount(const QString& text)
{
    if (text == m_account)
        return;
    m_account = text;
    Q_EMIT textsChanged();
}

bool ReportDeathModel::formValid() const
{
    return !blank(m_certificateRef) && !blank(m_relationship) && !blank(m_account);
}

void ReportDeathModel::chooseOwner(const QString& ownerId)
{
    // An owner once set, by hand or from the single card, is not replaced.
    if (!m_ownerId.isEmpty())
        return;
    for (const ReportDeathOwner& owner : m_owners->rows<ReportDeathOwner>()) {
        if (owner.ownerId == ownerId) {
            m_ownerId = ownerId;
            rebuild();
            return;
        }
    }
}

void ReportDeathModel::submit()
{
    if (m_submitting || stage() != Stage::Form)
        return;
    m_showErrors = true;
    if (formValid())
        m_confirming = true;
    rebuild();
}

void ReportDeathModel::notYet()
{
    if (m_submitting)
        return;
    m_confirming = false;
    rebuild();
}

void ReportDeathModel::recheck()
{
    rebuild();
}

void ReportDeathModel::file()
{
    if (m_submitting || !m_confirming || m_ownerId.isEmpty() || !m_lifecycle)
        return;
    const auto& viewer = m_providers->viewer();
    const QString reporterName = viewer ? (*viewer)->name : QString();
    m_submitting = true;
    // An earlier failure is cleared so that a retry does not show it.
    m_failed = false;
    rebuild();
    QPointer<ReportDeathModel> self(this);
    // Both outcomes close the confirmation. After a failure the stage is still Form with the texts
    // kept, and another filing needs submit() again.
    auto tell = [self](bool filed) {
        self->m_submitting = false;
        self->m_confirming = false;
        self->m_filed = filed;
        self->m_failed = !filed;
        self->rebuild();
    };
    runInBackground(fileAndTell(*m_lifecycle, m_certificateRef.trimmed(), reporterName, m_relationship.trimmed(),
                                self, tell),
                    this, {QStringLiteral("report-death"), {}});
}

} // namespace tav
