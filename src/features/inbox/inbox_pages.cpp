/*
 * Backs the invitation landing page and the beneficiary's profile and security page. Free
 * functions hold the rules, and the QML singleton feeds them from the store, the providers, the
 * preferences and the clock, keeping no copy of what it reads. A token is looked up, judged
 * against the clock and returned with a localized message. Contact edits are compared with the
 * current recipient and then sent to the store, while both preferences go through one shared
 * write.
 */
#include "features/inbox/inbox_pages.h"

#include "core/background.h"
#include "core/clock.h"
#include "core/scope_registry.h"
#include "features/inbox/data/inbox_providers.h"
#include "features/inbox/inbox_scope.h"
#include "surface/recipient_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/locales.h"
#include "platform/preference_store.h"
#include "platform/stored_object.h"
#include "surface/demo_surface_controller.h"
#include "surface/surface_scope.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace tav {

const QString twoFactorPrefKey = QStringLiteral("testavia.inbox.twoFactorEnabled");
const QString notificationsPrefKey = QStringLiteral("testavia.inbox.notifications");

namespace {

bool sameOptional(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // An absent value and an empty one count as equal, so saving a blank field over either is no
    // change.
    return a.value_or(QString()) == b.value_or(QString());
}

std::optional<QString> noneWhenEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

std::optional<DemoRecord<DemoRecipientInvitation>> invitationByToken(const DemoSurfaceState& state,
                                                                     const QString& token)
{
    if (token.isEmpty())
        return std::nullopt;
    for (const DemoRecord<DemoRecipientInvitation>& invitation : state.recipientInvitations) {
        if (invitation->token == token)
            return invitation;
    }
    return std::nullopt;
}

InviteView inviteViewFor(const std::optional<DemoRecipientInvitation>& invitation, std::int64_t nowMicros)
{
    if (!invitation || invitation->status == QLatin1String("revoked") || invitation->status == QLatin1String("expired"))
        return InviteView::Invalid;
    // Tested before the time, so a registered recipient stays ready after expires_at has passed;
    // the time matters only for the remaining statuses.
    if (invitation->status == QLatin1String("registered"))
        return InviteView::Ready;
    const QDateTime expires = QDateTime::fromString(invitation->expiresAt, Qt::ISODateWithMs);
    // Milliseconds are scaled to the clock's microseconds and the comparison is strict: an expiry
    // at 5 ms is 5000, still open at now 5000 and invalid at 5001.
    if (expires.isValid() && expires.toMSecsSinceEpoch() * 1000 < nowMicros)
        return InviteView::Invalid;
    return InviteView::SignUp;
}

SignUpErrors signUpErrors(const QString& name, const QString& password, const QString& confirmation)
{
    SignUpErrors errors;
    if (name.trimmed().isEmpty())
        errors.name = QStringLiteral("required");
    if (password.isEmpty())
        errors.password = QStringLiteral("required");
    else if (password.size() < 8)
        errors.password = QStringLiteral("tooShort");
    // Checked even when the password has its own error: "abc" twice gives only tooShort, while an
    // empty password confirmed with "abc" gives required and mismatch.
    if (confirmation.isEmpty())
        errors.confirmation = QStringLiteral("required");
    else if (confirmation != password)
        errors.confirmation = QStringLiteral("mismatch");
    return errors;
}

bool twoFactorFromStored(const std::optional<QString>& stored) { return stored == QStringLiteral("1"); }

bool passwordChangeOk(const QString& current, const QString& next, const QString& repeat)
{
    return next.size() >= 8 && repeat == next && !current.isEmpty();
}

ContactSave contactSaveFor(const DemoRecipient& recipient, const QString& nameInput, const QString& emailInput,
                           const QString& phoneInput)
{
    ContactSave save;
    const QString name = nameInput.trimmed();
    // A blank name keeps the recipient's present one, whereas a blank email or phone becomes none
    // and so asks for its removal.
    save.name = name.isEmpty() ? recipient.name : name;
    save.email = noneWhenEmpty(emailInput.trimmed());
    save.phone = noneWhenEmpty(phoneInput.trimmed());
    // Stored values are compared untrimmed: a stored phone of "555 " that is saved again becomes
    // "555" and is listed as changed.
    if (save.name != recipient.name)
        save.changed.append(QStringLiteral("name"));
    if (!sameOptional(save.email, recipient.email))
        save.changed.append(QStringLiteral("email"));
    if (!sameOptional(save.phone, recipient.phone))
        save.changed.append(QStringLiteral("phone"));
    return save;
}

InboxPagesQml::InboxPagesQml(DemoSurfaceController& store, InboxProviders& providers, PreferenceStore& prefs,
                             Clock& clock, QObject* parent)
    : QObject(parent), m_store(store), m_providers(providers), m_prefs(prefs), m_clock(clock)
{
    // invitation() is a plain call without a notify signal, so a page has to call it again on
    // invitationsChanged; viewerChanged refreshes the viewer property.
    connect(&m_store, &DemoSurfaceController::recipientInvitationsChanged, this, &InboxPagesQml::invitationsChanged);
    connect(&m_providers, &InboxProviders::viewerChanged, this, &InboxPagesQml::viewerChanged);
}

InboxPagesQml* InboxPagesQml::create(QQmlEngine* engine, QJSEngine*)
{
    ScopeRegistry& scope = ScopeRegistry::fromEngine(engine);
    // The QML engine owns the object returned here but not the four objects it refers to, which
    // must outlive it.
    return new InboxPagesQml(scope.get<SurfaceScope>().demoSurface(), scope.get<InboxScope>().inboxProviders(),
                             scope.get<PreferenceStore>(), scope.get<Clock>());
}

InboxViewer InboxPagesQml::viewer() const
{
    const std::optional<DemoRecord<DemoRecipient>>& viewer = m_providers.viewer();
    if (!viewer)
        return {};
    return {.present = true,
            .recipientId = (*viewer)->id,
            .name = (*viewer)->name,
            .email = (*viewer)->email.value_or(QString()),
            .phone = (*viewer)->phone.value_or(QString())};
}

InboxInvitation InboxPagesQml::invitation(const QString& token, const QString& localeCode) const
{
    const auto found = invitationByToken(m_store.state(), token);
    const InviteView view =
        inviteViewFor(found ? std::optional<DemoRecipientInvitation>(found->value()) : std::nullopt, m_clock.nowMicros());
    InboxInvitation out;
    out.view = view == InviteView::Invalid ? QStringLiteral("invalid")
               : view == InviteView::Ready ? QStringLiteral("ready")
                                           : QStringLiteral("signUp");
    // Filled for a revoked or expired invitation too, so only the view tells a page whether the
    // invitation can be used.
    if (found) {
        out.recipientId = (*found)->recipientId;
        out.recipientEmail = (*found)->recipientEmail;
        out.message = localizedInviteMessage(lookupAppLocalizations(resolveLocale(localeCode)), (*found)->message)
                          .value_or(QString());
    }
    return out;
}

SignUpErrors InboxPagesQml::signUpErrors(const QString& name, const QString& password, const QString& confirmation) const
{
    // The qualifier reaches the free function; unqualified, the name would find this method again
    // and recurse without end.
    return tav::signUpErrors(name, password, confirmation);
}

void InboxPagesQml::registerRecipient(const QString& recipientId) { m_store.simulateRecipientRegistration(recipientId); }

bool InboxPagesQml::isRtl(const QString& localeCode) const
{
    const SupportedLocale* locale = findLocale(localeCode);
    return locale && locale->rtl;
}

bool InboxPagesQml::storedTwoFactor() const { return twoFactorFromStored(m_prefs.getString(twoFactorPrefKey)); }

QList<bool> InboxPagesQml::storedNotifications() const
{
    const NotificationChoices choices = notificationsFromStored(m_prefs.getString(notificationsPrefKey));
    // The positions are those in which writeNotifications() passes its choices to
    // notificationsText(), so a reordering has to be made in both.
    return {choices[0], choices[1], choices[2]};
}

void InboxPagesQml::write(const QString& key, const QString& value)
{
    runInBackground(m_prefs.setString(key, value), this, {QStringLiteral("inbox"), {}});
}

void InboxPagesQml::writeTwoFactor(bool on) { write(twoFactorPrefKey, on ? QStringLiteral("1") : QStringLiteral("0")); }

void InboxPagesQml::writeNotifications(bool newDelivery, bool ownerActivity, bool productUpdates)
{
    // Read again just before writing, because members unknown here must be carried from the
    // current stored text into the new one.
    const StoredObject stored = StoredObject::read(m_prefs.getString(notificationsPrefKey));
    if (!stored.understood) {
        qWarning().noquote() << "[inbox] the stored notification choices are not readable here; left as they are";
        return;
    }
    write(notificationsPrefKey, stored.withUnknownMembers(notificationsText({newDelivery, ownerActivity, productUpdates}),
                                                          notificationMemberNames()));
}

bool InboxPagesQml::passwordOk(const QString& current, const QString& next, const QString& repeat) const
{
    return passwordChangeOk(current, next, repeat);
}

QStringList InboxPagesQml::saveContact(const QString& name, const QString& email, const QString& phone)
{
    // Held by value, so the id used after updateRecipient() is still that of the edited recipient,
    // even if the providers' viewer changes meanwhile.
    const std::optional<DemoRecord<DemoRecipient>> viewer = m_providers.viewer();
    if (!viewer)
        return {};
    const ContactSave save = contactSaveFor(viewer->value(), name, email, phone);
    DemoRecipient::Changes changes;
    changes.email = save.email;
    changes.phone = save.phone;
    // For each of the two fields either a value or its clear flag is set, never both.
    changes.clearEmail = !save.email.has_value();
    changes.clearPhone = !save.phone.has_value();
    // Called even when nothing differs; the contact update below is simulated only when a field is
    // listed as changed.
    m_store.updateRecipient((*viewer)->id, save.name, changes);
    if (!save.changed.isEmpty())
        m_store.simulateBeneficiaryContactUpdate((*viewer)->id, save.changed);
    return save.changed;
}

} // namespace tav
