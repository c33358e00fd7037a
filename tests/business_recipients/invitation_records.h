#pragma once

// Invitation records for the business recipients' tests, on the scope's
// manual clock, which starts at 2023-11-14T22:13:20.000Z.
#include "surface/demo_surface.h"
#include "surface/demo_surface_controller.h"

#include <QString>

#include <cstdint>

namespace tav::test {

inline constexpr std::int64_t startMs = 1'700'000'000'000;
inline const QString nowText = QStringLiteral("2023-11-14T22:13:20.000Z");
inline constexpr std::int64_t dayMs = 86'400'000;

inline QString isoAt(std::int64_t ms) { return demoIsoTime(ms * 1000); }

inline DemoRecipientInvitation invitation(const char* recipient, const char* status, const QString& expiresAt,
                                          const QString& lastActionAt = nowText, const char* token = "tok")
{
    DemoRecipientInvitation i;
    i.id = QStringLiteral("inv-") + QString::fromLatin1(recipient) + u'-' + QString::fromLatin1(status);
    i.ownerId = demoUserId;
    i.recipientId = QString::fromLatin1(recipient);
    i.recipientEmail = QStringLiteral("someone@example.com");
    i.token = QString::fromLatin1(token);
    i.status = QString::fromLatin1(status);
    i.expiresAt = expiresAt;
    i.createdAt = lastActionAt;
    i.sentAt = lastActionAt;
    i.lastActionAt = lastActionAt;
    return i;
}

} // namespace tav::test
