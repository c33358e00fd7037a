#include "features/pellory/recipients/recipient_status.h"

#include "features/onboarding/onboarding_scope.h"

#include <QPointer>

namespace tav {

RecipientStatus recipientStatusOf(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                                  const QString& nowIso)
{
    const DemoRecord<DemoRecipientInvitation>* latest = nullptr;
    for (const auto& invitation : invitations) {
        if (invitation->recipientId != recipientId)
            continue;
        // The first of equal last actions, as a stable sort would keep it.
        if (!latest || invitation->lastActionAt > (*latest)->lastActionAt)
            latest = &invitation;
    }
    if (!latest)
        return {std::nullopt, QStringLiteral("pending")};
    const QString& stored = (*latest)->status;
    const bool settled = stored == u"registered" || stored == u"revoked";
    if (!settled && (*latest)->expiresAt < nowIso)
        return {*latest, QStringLiteral("expired")};
    return {*latest, stored};
}

QString inviteModeFor(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                      const QString& nowIso)
{
    const RecipientStatus status = recipientStatusOf(invitations, recipientId, nowIso);
    const bool fresh = !status.latest || status.status == u"revoked" || status.status == u"expired";
    return fresh ? QStringLiteral("send") : QStringLiteral("resend");
}

QString ownerDisplayNameOr(const std::optional<QString>& name)
{
    if (!name || name->trimmed().isEmpty())
        return QStringLiteral("Edward Kingsley");
    return *name;
}

OwnerProfileReaders ownerProfileReaders(OnboardingScope& onboarding)
{
    // Asking once starts following the display profile's sources.
    onboarding.profileInfo();
    QPointer<OnboardingScope> source(&onboarding);
    const auto profile = [source]() -> std::optional<ProfileInfo> {
        if (!source)
            return std::nullopt;
        const auto& info = source->profileInfo();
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
