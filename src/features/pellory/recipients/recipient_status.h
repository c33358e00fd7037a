#pragma once

#include "surface/demo_surface.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tav {

class OnboardingScope;

// Where a business recipient's invitation stands, and the invitation that
// decides it: "pending" (none), "sent", "registered", "revoked", "expired", or
// any other status as stored.
struct RecipientStatus {
    std::optional<DemoRecord<DemoRecipientInvitation>> latest;
    QString status;
};

// The recipient's latest invitation is the one whose last-action text sorts
// last. "registered" and "revoked" stand as stored; any other stored status
// reads "expired" once its expiry text sorts before nowIso, the current time
// written as the store writes times (demoNowIso).
RecipientStatus recipientStatusOf(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                                  const QString& nowIso);

// recipientStatusOf of every recipient that has an invitation, by recipient
// id, in one pass over the invitations; a recipient absent from it is
// "pending".
QHash<QString, RecipientStatus> recipientStatusesOf(const DemoList<DemoRecipientInvitation>& invitations,
                                                    const QString& nowIso);
// recipientStatusOf from the statuses recipientStatusesOf gave.
RecipientStatus recipientStatusIn(const QHash<QString, RecipientStatus>& statuses, const QString& recipientId);

// "send" when the recipient has no invitation or its latest one is revoked or
// expired; "resend" otherwise.
QString inviteModeOf(const RecipientStatus& status);
QString inviteModeFor(const DemoList<DemoRecipientInvitation>& invitations, const QString& recipientId,
                      const QString& nowIso);

// The owner's name as the invitation dialog shows it: the given name unless
// it is absent or blank, else "Edward Kingsley".
QString ownerDisplayNameOr(const std::optional<QString>& name);

// Readers of the owner's display profile for a page model to keep: the
// display name, none while no profile is available; the e-mail, empty then.
// Both answer as the profile stands when called, and nothing once the scope
// is gone. Making them starts following the profile's sources.
struct OwnerProfileReaders {
    std::function<std::optional<QString>()> displayName;
    std::function<QString()> email;
};
OwnerProfileReaders ownerProfileReaders(OnboardingScope& onboarding);

} // namespace tav
