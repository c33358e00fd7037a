/*
 * Converts the notification switches between their stored JSON text and a fixed array of booleans.
 * Reading starts from the defaults and overwrites them member by member, so unusable text still
 * yields a full set. Writing builds the object by hand from the same name table, which ties each
 * array position to one name in both directions.
 */
#include "features/inbox/notification_choices.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tav {

namespace {

// The order is the array index and must match defaultNotificationChoices, where the third switch
// starts off.
const char* const notificationMembers[] = {"newDelivery", "ownerActivity", "productUpdates"};

} // namespace

QStringList notificationMemberNames()
{
    QStringList names;
    for (const char* member : notificationMembers)
        names.append(QLatin1String(member));
    return names;
}

NotificationChoices notificationsFromStored(const std::optional<QString>& stored)
{
    NotificationChoices choices = defaultNotificationChoices;
    if (!stored)
        return choices;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (!doc.isObject())
        return choices;
    const QJsonObject object = doc.object();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const QJsonValue member = object.value(QLatin1String(notificationMembers[i]));
        if (member.isUndefined() || member.isNull())
            continue;
        // With {"newDelivery":false,"ownerActivity":1,"productUpdates":true} the result is false,
        // true, false: the first is taken, the other two keep their defaults.
        if (!member.isBool())
            break;
        choices[i] = member.toBool();
    }
    return choices;
}

QString notificationsText(const NotificationChoices& choices)
{
    // QJsonObject sorts its keys; the stored object keeps the members' order.
    QString out = QStringLiteral("{");
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QStringLiteral("\"%1\":%2").arg(QLatin1String(notificationMembers[i]),
                                               choices[i] ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return out + QLatin1Char('}');
}

} // namespace tav
