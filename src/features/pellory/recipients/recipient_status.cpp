/*
 * Turns a list of invitations into one status per recipient. Both lookups pick the latest
 * invitation with the same comparison and pass it to the same status rule, so the single and the
 * bulk answer agree. The invite mode is then derived from that computed status, not from the
 * stored one. The owner readers at the end stand apart from this and read the onboarding scope at
 * each call.
 */
#include "features/pellory/recipients/recipient_status.h"

#include "features/onboarding/onboarding_scope.h"

#include <QPointer>

namespace tav {

namespace {

// Whether `invitation` is later than the latest so far: the first of equal
// last actions stays, as a stable sort would keep it.
bool later(const DemoRecord<DemoRecipientInvitation>& invitation, const DemoRecord<DemoRecipientInvitation>* latest)
{
    // With no candidate yet, the first invitation wins whatever its time.
    return !latest || invitation->lastActionAt > (*latest)->lastActionAt;
}

RecipientStatus statusOfLatest(const DemoRecord<DemoRecipientInvitation>* latest, const QString& nowIso)
{
    if (!latest)
        return {std::nullopt, QStringLiteral("pending")};
    const QString& stored = (*latest)->status;
    const bool settled = stored == u"registered" || stored == u"revoked";
    // This is a text comparison, so both times must be written in the same format. An expiry equal
    // to nowIso has not passed yet, and an empty nowIso expires nothing, since no text sorts
    // before it.
    if (!settled && (*latest)->expiresAt < nowIso)
        return {*latest, QStringLiteral("expired")};
    return {*latest, stored};
}

} // namespace

RecipientStatus recipientStatusOf(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                                  const QString& nowIso)
{
    const DemoRecord<DemoRecipientInvitation>* latest = nullptr;
    for (const auto& invitation : invitations) {
        if (invitation->recipientId == recipientId && later(invitation, latest))
            latest = &invitation;
    }
    return statusOfLatest(latest, nowIso);
}

QHash<QString, RecipientStatus> recipientStatusesOf(const DemoList<DemoRecipientInvitation>& invitations,
                                                    const QString& nowIso)
{
    QHash<QString, const DemoRecord<DemoRecipientInvitation>*> latest;
    for (const auto& invitation : invitations) {
        // operator[] adds a null pointer for a new id, which later() reads as no candidate yet.
        // The reference is used only before the next insertion, which could move it.
        const DemoRecord<DemoRecipientInvitation>*& slot = latest[invitation->recipientId];
        if (later(invitation, slot))
            slot = &invitation;
    }
    QHash<QString, RecipientStatus> out;
    out.reserve(latest.size());
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
        out.insert(it.key(), statusOfLatest(it.value(), nowIso));
    return out;
}

RecipientStatus recipientStatusIn(const QHash<QString, RecipientStatus>& statuses, const QString& recipientId)
{
    const auto it = statuses.constFind(recipientId);
    return it != statuses.cend() ? *it : RecipientStatus{std::nullopt, QStringLiteral("pending")};
}

QString inviteModeOf(const RecipientStatus& status)
{
    // A stored "sent" past its expiry arrives here as "expired", so it gives "send"; one still
    // running gives "resend".
    const bool fresh = !status.latest || status.status == u"revoked" || status.status == u"expired";
    return fresh ? QStringLiteral("send") : QStringLiteral("resend");
}

QString inviteModeFor(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                      const QString& nowIso)
{
    return inviteModeOf(recipientStatusOf(invitations, recipientId, nowIso));
}

QString ownerDisplayNameOr(const std::optional<QString>& name)
{
    // Trimming serves only the blank test; a real name is returned with its spaces.
    if (!name || name->trimmed().isEmpty())
        return QStringLiteral("Edward Kingsley");
    return *name;
}

OwnerProfileReaders ownerProfileReaders(OnboardingScope& onboarding)
{
    // Asking once starts following the display profile's sources.
    onboarding.profileInfo();
    // The readers may outlive the scope; the QPointer turns null when the scope is destroyed.
    QPointer<OnboardingScope> source(&onboarding);
    const auto profile = [source]() -> std::optional<ProfileInfo> {
        if (!source)
            return std::nullopt;
        const auto& info = source->profileInfo();
        // Two things can be absent: the loaded value, and the profile inside it.
        return info.hasValue() && info.value() ? info.value() : std::nullopt;
    };
    return {.displayName = [profile]() -> std::optional<QString> {
                const std::optional<ProfileInfo> info = profile();
                return info ? info->displayName : std::nullopt;
            },
            .email = [profile] {
                const std::optional<ProfileInfo> info = profile();
                return info ? info->email : QString();
            }};
}

} // namespace tav
