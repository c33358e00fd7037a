/*
 * Drives the invite-reviewer dialog through steps 1 to 4: name and email are checked at step 1,
 * the scope at step 2, and step 3 is left by sending. Edits go into one draft, from which the tile
 * and choice rows are rebuilt. Sending turns the draft into a pending invitation on the demo
 * surface and keeps its link for copying at step 4. The surface and clock must be attached before
 * that, which componentComplete does from the page's scopes.
 */
#include "features/review/invite_reviewer_model.h"

#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "features/review/data/review_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "navigation/page_scopes.h"
#include "platform/secret_display/clipboard.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDebug>
#include <QMimeData>

#include <cmath>

namespace tav {

namespace {

// 64-bit, because 720 hours come to 2,592,000,000,000 microseconds, beyond a 32-bit int.
constexpr std::int64_t kMicrosPerHour = 3'600'000'000LL;
constexpr int kDefaultExpiryHours = 72;

} // namespace

const QList<int>& reviewExpiryHourChoices()
{
    static const QList<int> hours{48, 72, 168, 720};
    return hours;
}

QString reviewExpiryLabel(const AppLocalizations& messages, int hours)
{
    if (hours < 24)
        return messages.plural(QStringLiteral("reviewInviteExpiryHours"), hours);
    // The choices 48, 72, 168 and 720 give 2, 3, 7 and 30 days.
    const auto days = std::int64_t(std::lround(hours / 24.0));
    return messages.plural(QStringLiteral("reviewInviteExpiryDays"), days);
}

bool reviewerDetailsComplete(const QString& name, const QString& email)
{
    const QString trimmed = email.trimmed();
    return !name.trimmed().isEmpty() && trimmed.size() >= 5 && trimmed.contains(u'@');
}

QStringList toggledReviewScope(QStringList scope, const QString& key)
{
    // removeAll tells whether the key was there; a key put back goes to the end, so the scope
    // keeps the order of the clicks.
    if (scope.removeAll(key) == 0)
        scope.append(key);
    return scope;
}

QString reviewLink(const QString& baseAddress, const QString& token)
{
    // The path brings its own slash, so baseAddress has to end without one.
    return baseAddress + QStringLiteral("/review/") + token;
}

bool copyReviewLink(Clipboard* clipboard, SnackMessenger* snacks, const AppLocalizations& messages,
                    const QString& link)
{
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setText(link);
    // A refused clipboard becomes a false result and a notice here, so callers need to show only
    // the success notice.
    try {
        clipboard->setMimeData(std::move(data));
    } catch (const ClipboardException& e) {
        qWarning().noquote() << "[review] the link could not be copied:" << e.message();
        if (snacks)
            snacks->show(messages.text(QStringLiteral("reviewInviteCopyFailed")));
        return false;
    }
    return true;
}

DemoReviewInvitation newReviewInvitation(const ReviewInvitationDraft& draft, const QString& token,
                                         const QString& ownerId, std::int64_t nowMicros)
{
    DemoReviewInvitation invitation;
    invitation.id = reviewInvitationId(token);
    invitation.ownerId = ownerId;
    invitation.reviewerEmail = draft.email.trimmed().toLower();
    invitation.reviewerName = draft.name.trimmed();
    invitation.token = token;
    const QString message = draft.message.trimmed();
    invitation.message = message.isEmpty() ? std::nullopt : std::optional(message);
    invitation.scope = draft.scope;
    invitation.status = QStringLiteral("pending");
    // Both times come from the one nowMicros, so expiry and creation are set exactly expiryHours
    // apart.
    invitation.expiresAt = demoIsoTime(nowMicros + draft.expiryHours * kMicrosPerHour);
    invitation.createdAt = demoIsoTime(nowMicros);
    invitation.acceptedAt = std::nullopt;
    invitation.lastActiveAt = std::nullopt;
    return invitation;
}

InviteReviewerModel::InviteReviewerModel(QObject* parent)
    : QObject(parent), m_scopeTiles(GadgetListModel::of<ReviewScopeTile>(this)),
      m_expiryChoices(GadgetListModel::of<ReviewExpiryChoice>(this))
{
    // The draft starts with every category ticked. It must be filled before refreshRows, which
    // reads the ticks from it.
    m_draft.scope = reviewScopeKeys();
    m_draft.expiryHours = kDefaultExpiryHours;
    refreshRows();
}

void InviteReviewerModel::attach(const Services& services)
{
    m_services = services;
    m_surface = services.surface;
}

void InviteReviewerModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "invite-reviewer");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    // The empty newToken makes send draw its token from generateReviewToken.
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .clipboard = &scope.get<Clipboard>(),
            .snacks = &scope.get<SnackMessenger>(),
            .linkBaseAddress = scope.get<const ServiceConfig>().linkBaseUrl,
            .newToken = {}});
}

const AppLocalizations& InviteReviewerModel::messages() const
{
    return lookupAppLocalizations(isSupportedLocale(m_locale) ? QStringView(m_locale) : QStringView(u"en"));
}

void InviteReviewerModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    // The rows hold finished translated text, so a new language means building them again.
    refreshRows();
    Q_EMIT textsChanged();
}

void InviteReviewerModel::setInput(QString& field, const QString& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT inputsChanged();
}

void InviteReviewerModel::setExpiryHours(int hours)
{
    // Once the invitation is made, at step 4, its expiry can no longer be changed here; hours
    // outside the offered choices are refused as well.
    if (!reviewExpiryHourChoices().contains(hours) || m_draft.expiryHours == hours || m_step > 3)
        return;
    m_draft.expiryHours = hours;
    refreshRows();
    Q_EMIT inputsChanged();
}

void InviteReviewerModel::refreshRows()
{
    const AppLocalizations& m = messages();
    QList<ReviewScopeTile> tiles;
    for (const QString& key : reviewScopeKeys())
        tiles.append({key, reviewScopeLabel(m, key), reviewScopeHint(m, key), m_draft.scope.contains(key)});
    m_scopeTiles->setRows(tiles);
    QList<ReviewExpiryChoice> choices;
    for (const int hours : reviewExpiryHourChoices())
        choices.append({hours, reviewExpiryLabel(m, hours), hours == m_draft.expiryHours});
    m_expiryChoices->setRows(choices);
}

bool InviteReviewerModel::canNext() const
{
    if (m_step == 1)
        return reviewerDetailsComplete(m_draft.name, m_draft.email);
    if (m_step == 2)
        return !m_draft.scope.isEmpty();
    // Step 3 answers false because it is left through send, not next.
    return false;
}

QString InviteReviewerModel::summarySections() const
{
    QStringList labels;
    // Follows the draft's own order, which after toggling can differ from that of the tiles.
    for (const QString& key : m_draft.scope)
        labels.append(reviewScopeLabel(messages(), key));
    return labels.join(QStringLiteral(" · "));
}

QString InviteReviewerModel::title() const
{
    return messages().text(m_step == 4 ? QStringLiteral("reviewInviteReadyTitle") : QStringLiteral("reviewInviteTitle"));
}

QString InviteReviewerModel::subtitle() const
{
    return messages().text(m_step == 4 ? QStringLiteral("reviewInviteReadySubtitle")
                                       : QStringLiteral("reviewInviteSubtitle"));
}

void InviteReviewerModel::next()
{
    // Takes step 1 to 2 and 2 to 3 only. canNext is asked again here, so a direct call cannot pass
    // an incomplete step.
    if (m_step > 2 || !canNext())
        return;
    ++m_step;
    Q_EMIT stepChanged();
    // canNext depends on the step as well as on the inputs, so its answer may have changed too.
    Q_EMIT inputsChanged();
}

void InviteReviewerModel::back()
{
    // From step 4 there is no way back: the invitation already exists.
    if (m_step < 2 || m_step > 3)
        return;
    --m_step;
    Q_EMIT stepChanged();
    Q_EMIT inputsChanged();
}

void InviteReviewerModel::toggleScope(const QString& key)
{
    if (m_step > 3 || !reviewScopeKeys().contains(key))
        return;
    m_draft.scope = toggledReviewScope(m_draft.scope, key);
    refreshRows();
    Q_EMIT inputsChanged();
    Q_EMIT textsChanged();
}

bool InviteReviewerModel::send()
{
    if (m_step != 3 || m_sent || !m_surface || !m_services.clock)
        return false;
    // Set before the invitation is added, so that a second call, even from a handler run on the
    // way, cannot add another.
    m_sent = true;
    const QString token = m_services.newToken ? m_services.newToken() : generateReviewToken();
    const std::int64_t now = m_services.clock->nowMicros();
    m_surface->addReviewInvitation(newReviewInvitation(m_draft, token, m_surface->recordOwnerId(), now));
    // The link is stored before the step moves, so handlers of the signals below already find it.
    m_link = reviewLink(m_services.linkBaseAddress, token);
    m_step = 4;
    Q_EMIT stepChanged();
    Q_EMIT textsChanged();
    if (m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewInviteCreatedNotice")));
    return true;
}

bool InviteReviewerModel::copyLink()
{
    if (m_link.isEmpty() || !copyReviewLink(m_services.clipboard, m_services.snacks, messages(), m_link))
        return false;
    // The flag is set and signalled on the first successful copy only; the notice is shown for
    // later copies too.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
    if (m_services.snacks)
        m_services.snacks->show(messages().text(QStringLiteral("reviewInviteLinkCopiedNotice")));
    return true;
}

} // namespace tav
