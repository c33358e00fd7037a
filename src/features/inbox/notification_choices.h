#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tav {

// The beneficiary's notification switches, stored as one JSON object.
// newDelivery, ownerActivity, productUpdates.
using NotificationChoices = std::array<bool, 3>;
inline constexpr NotificationChoices defaultNotificationChoices{true, true, false};
// Members read in order; absent or null keeps the default; reading stops at
// the first member that is neither boolean nor null, or at once on text that
// is not a JSON object. Never fails.
NotificationChoices notificationsFromStored(const std::optional<QString>& stored);
// The names of the members, in order.
QStringList notificationMemberNames();
// The whole object, members in order.
QString notificationsText(const NotificationChoices& choices);

} // namespace tav
