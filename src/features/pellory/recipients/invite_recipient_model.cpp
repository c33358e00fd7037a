/*
 * Carries an invitation from the recipient's stored details through three editable steps to a
 * recorded link. Services arrive through attach, directly or once QML has completed the object,
 * and the inputs are filled a single time, as soon as both the store and a recipient id are known.
 * Edits then change only this model until send writes to the store, builds the link and moves to
 * step 4, where the link can be copied. Worded properties are computed on each read, so a setter
 * that affects them must emit textsChanged.
 */
#include "features/pellory/recipients/invite_recipient_model.h"

#include "config/service_config.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "design/snack_messenger.h"
#include "surface/recipient_texts.h"
#include "features/pellory/access/access_vocabulary.h"
#include "features/pellory/recipients/recipient_status.h"
#include "l10n/app_localizations.h"
#include "platform/secret_display/clipboard.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDebug>
#include <QMimeData>
#include <QRandomGenerator>

#include <array>

namespace tav {

namespace {

// 86,400 seconds times 1,000,000. The 64-bit type matters: multiplying by an int day count then
// happens in 64 bits, where a 32-bit product would overflow within a single day.
constexpr std::int64_t microsPerDay = 86'400'000'000LL;
// Serves both as the display order and as the list of values setValidityDays accepts. A new entry
// also needs a text whose key ends in its number, such as pelloryInviteValidity14.
const QList<int> validityChoices{7, 14, 30, 60, 0};

} // namespace

QString newInvitationToken()
{
    // Six 32-bit words give 24 bytes. As 24 is a multiple of three, base64 turns them into exactly
    // 32 characters with nothing to pad.
    std::array<quint32, 6> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString invitationLink(const QString& baseAddress, const QString& token)
{
    return baseAddress + QStringLiteral("/invite/") + token;
}

QString invitationExpiry(std::int64_t nowMicros, int days)
{
    // 0 stands for 18,250 days, so even a link without an end gets a real timestamp: 18,250 ×
    // 86,400,000,000 = 1,576,800,000,000,000 microseconds after now.
    const int kept = days == 0 ? InviteRecipientModel::kNeverExpiresDays : days;
    return demoIsoTime(nowMicros + kept * microsPerDay);
}

InviteRecipientModel::InviteRecipientModel(QObject* parent)
    : QObject(parent), m_validityOptions(GadgetListModel::of<InviteValidityOption>(this))
{
    // The option labels depend on the locale, so they are rebuilt with the other texts; the direct
    // call fills the list before any signal has fired.
    connect(this, &InviteRecipientModel::textsChanged, this, &InviteRecipientModel::refreshValidityOptions);
    refreshValidityOptions();
}

void InviteRecipientModel::attach(const Services& services)
{
    m_services = services;
    // Kept a second time as a QPointer, which turns null if the controller is destroyed first;
    // fillOnce and send test this one, not the raw pointer in m_services.
    m_surface = services.surface;
    fillOnce();
}

void InviteRecipientModel::componentComplete()
{
    // Runs after QML has set the initial properties, so m_scopes is available. Without a registry
    // the model stays unattached: the inputs are not filled and send answers false.
    ScopeRegistry* registry = registryOf(m_scopes, "invite");
    if (!registry)
        return;
    ScopeRegistry& scope = *registry;
    attach({.surface = &scope.get<SurfaceScope>().demoSurface(),
            .clock = &scope.get<Clock>(),
            .clipboard = &scope.get<Clipboard>(),
            .snacks = &scope.get<SnackMessenger>(),
            .linkBaseAddress = scope.get<const ServiceConfig>().linkBaseUrl});
}

const AppLocalizations& InviteRecipientModel::messages() const { return accessMessagesFor(m_locale); }

QString InviteRecipientModel::nowIso() const { return m_services.clock ? demoNowIso(*m_services.clock) : QString(); }

void InviteRecipientModel::fillOnce()
{
    // Called from attach and from setRecipientId, whichever completes the pair of store and id
    // does the filling. The flag is set before the search, so an id without a match counts as
    // filled too, and later calls cannot overwrite what the user has typed.
    if (m_filled || !m_surface || m_recipientId.isEmpty())
        return;
    m_filled = true;
    const DemoSurfaceState& state = m_surface->state();
    for (const auto& recipient : state.recipients) {
        if (recipient->id != m_recipientId)
            continue;
        m_name = recipient->name;
        m_email = recipient->email.value_or(QString());
        m_phone = recipient->phone.value_or(QString());
        m_relationship = localizedRecipientLabel(messages(), recipient->relationship ? recipient->relationship
                                                                                     : recipient->role);
        break;
    }
    // The latest invitation's message is offered again as a starting text, cut to the same limit
    // as setMessage because the field is assigned directly.
    const RecipientStatus status = recipientStatusOf(state.recipientInvitations, m_recipientId, nowIso());
    if (status.latest)
        m_message = localizedInviteMessage(messages(), (*status.latest)->message).value_or(QString()).left(kMaxMessageLength);
    Q_EMIT inputsChanged();
    Q_EMIT textsChanged();
}

void InviteRecipientModel::setRecipientId(const QString& id)
{
    // Once the inputs are filled the id is fixed, so send cannot record one recipient's details
    // under another's id.
    if (m_recipientId == id || m_filled)
        return;
    m_recipientId = id;
    Q_EMIT recipientChanged();
    fillOnce();
}

void InviteRecipientModel::setMode(const QString& mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT textsChanged();
}

void InviteRecipientModel::setOwnerName(const QString& name)
{
    if (m_ownerName == name)
        return;
    m_ownerName = name;
    Q_EMIT textsChanged();
}

void InviteRecipientModel::setLocale(const QString& locale)
{
    if (m_locale == locale)
        return;
    m_locale = locale;
    Q_EMIT textsChanged();
}

// Shared by the input setters, with `field` being the member to change. Both signals are needed:
// canProceed follows inputsChanged, while the subtitle, the hints and the counter follow
// textsChanged.
void InviteRecipientModel::setInput(QString& field, const QString& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT inputsChanged();
    Q_EMIT textsChanged();
}

void InviteRecipientModel::setValidityDays(int days)
{
    if (!validityChoices.contains(days) || m_validityDays == days)
        return;
    m_validityDays = days;
    Q_EMIT validityChanged();
}

bool InviteRecipientModel::canProceed() const
{
    const QString email = m_email.trimmed();
    return !m_name.trimmed().isEmpty() && email.contains(u'@') && email.size() >= 5;
}

QString InviteRecipientModel::addressee() const
{
    const QString name = m_name.trimmed();
    if (!name.isEmpty())
        return name;
    const QString email = m_email.trimmed();
    return email.isEmpty() ? messages().text(QStringLiteral("pelloryInviteThisRecipient")) : email;
}

QString InviteRecipientModel::title() const
{
    if (m_step == 4)
        return messages().text(QStringLiteral("pelloryInviteTitleSent"));
    return sendLabel();
}

QString InviteRecipientModel::sendLabel() const
{
    return messages().text(m_mode == u"resend" ? QStringLiteral("pelloryInviteTitleResend")
                                               : QStringLiteral("pelloryInviteTitleSend"));
}

QString InviteRecipientModel::subtitle() const
{
    return messages().format(m_step == 4 ? QStringLiteral("pelloryInviteSubtitleSent")
                                         : QStringLiteral("pelloryInviteSubtitle"),
                             {{QStringLiteral("name"), addressee()}});
}

QString InviteRecipientModel::messageIntro() const
{
    const QString name = m_name.trimmed();
    return messages().format(QStringLiteral("pelloryInviteMessageIntro"),
                             {{QStringLiteral("name"),
                               name.isEmpty() ? messages().text(QStringLiteral("pelloryInviteTheRecipient")) : name}});
}

QString InviteRecipientModel::messageHint() const
{
    const QString name = m_name.trimmed();
    return messages().format(QStringLiteral("pelloryInviteMessageHint"),
                             {{QStringLiteral("name"),
                               name.isEmpty() ? messages().text(QStringLiteral("pelloryInviteThere")) : name}});
}

QString InviteRecipientModel::signedBy() const
{
    return messages().format(QStringLiteral("pelloryInviteSignedBy"), {{QStringLiteral("name"), ownerDisplayNameOr(m_ownerName)}});
}

QString InviteRecipientModel::counter() const
{
    return messages().format(QStringLiteral("pelloryInviteCounter"),
                             {{QStringLiteral("count"), QString::number(m_message.size())},
                              {QStringLiteral("max"), QString::number(kMaxMessageLength)}});
}

QStringList InviteRecipientModel::stepLabels() const
{
    const AppLocalizations& m = messages();
    return {m.text(QStringLiteral("pelloryInviteStepRecipient")), m.text(QStringLiteral("pelloryInviteStepMessage")),
            m.text(QStringLiteral("pelloryInviteStepExpiry"))};
}

void InviteRecipientModel::refreshValidityOptions()
{
    QList<InviteValidityOption> out;
    for (const int days : validityChoices)
        out.append({days, messages().text(QStringLiteral("pelloryInviteValidity") + QString::number(days))});
    m_validityOptions->setRows(out);
}

void InviteRecipientModel::next()
{
    if (m_step == 1 && !canProceed())
        return;
    // Step 3 is left forwards only through send, which is what records the invitation and fills
    // the link.
    if (m_step >= 3)
        return;
    ++m_step;
    Q_EMIT stepChanged();
}

void InviteRecipientModel::back()
{
    // Only steps 2 and 3 can go back; after sending, step 4 is final.
    if (m_step < 2 || m_step > 3)
        return;
    --m_step;
    Q_EMIT stepChanged();
}

bool InviteRecipientModel::send()
{
    if (m_step != 3 || !m_surface || !m_services.clock)
        return false;
    const QString now = demoNowIso(*m_services.clock);
    const QString expiry = invitationExpiry(m_services.clock->nowMicros(), m_validityDays);
    const QString trimmedMessage = m_message.trimmed();
    // A blank message becomes no value, which on a resend leaves the stored message as it is.
    const std::optional<QString> message = trimmedMessage.isEmpty() ? std::nullopt : std::optional(trimmedMessage);
    const DemoList<DemoRecipientInvitation>& invitations = m_surface->state().recipientInvitations;
    const RecipientStatus status = recipientStatusOf(invitations, m_recipientId, now);
    QString token;
    // Dereferencing status.latest relies on "resend" being answered only when a latest invitation
    // exists. One with an empty token has no link to repeat, so it takes the other branch and gets
    // a new token.
    if (inviteModeFor(invitations, m_recipientId, now) == u"resend" && !(*status.latest)->token.isEmpty()) {
        token = (*status.latest)->token;
        m_surface->updateRecipientInvitation((*status.latest)->id, message, now, expiry);
    } else {
        token = newInvitationToken();
        DemoRecipientInvitation invitation;
        invitation.ownerId = m_surface->recordOwnerId();
        invitation.recipientId = m_recipientId;
        invitation.recipientEmail = m_email.trimmed().toLower();
        invitation.token = token;
        invitation.message = message;
        invitation.status = QStringLiteral("sent");
        invitation.expiresAt = expiry;
        invitation.createdAt = now;
        invitation.sentAt = now;
        invitation.lastActionAt = now;
        m_surface->addRecipientInvitation(invitation);
    }
    // The link is set before the signals because its property notifies through stepChanged;
    // textsChanged follows since title and subtitle are worded differently at step 4.
    m_link = invitationLink(m_services.linkBaseAddress, token);
    m_step = 4;
    Q_EMIT stepChanged();
    Q_EMIT textsChanged();
    if (m_services.snacks) {
        const QString name = m_name.trimmed().isEmpty() ? m_email.trimmed() : m_name.trimmed();
        m_services.snacks->show(
            messages().format(QStringLiteral("pelloryInviteSentNotice"), {{QStringLiteral("name"), name}}));
    }
    return true;
}

bool copyInvitationLink(Clipboard* clipboard, SnackMessenger* snacks, const AppLocalizations& messages,
                        const QString& link)
{
    if (link.isEmpty() || !clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setText(link);
    try {
        // Ownership of the data passes to the clipboard. A refusal arrives as an exception and
        // ends here as a notice and false, so callers need no handler.
        clipboard->setMimeData(std::move(data));
    } catch (const ClipboardException& e) {
        qWarning().noquote() << "[invite] the link could not be copied:" << e.message();
        if (snacks)
            snacks->show(messages.text(QStringLiteral("pelloryInviteCopyFailed")));
        return false;
    }
    if (snacks)
        snacks->show(messages.text(QStringLiteral("pelloryInviteLinkCopied")));
    return true;
}

bool InviteRecipientModel::copyLink()
{
    if (!copyInvitationLink(m_services.clipboard, m_services.snacks, messages(), m_link))
        return false;
    // The flag is never reset, so a second copy shows its notice again but emits no further
    // change.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
    return true;
}

} // namespace tav
