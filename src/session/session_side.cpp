/*
 * Keeps the side of this run in memory and in the preference store, which is read once, at
 * construction.
 */
#include "session/session_side.h"

#include "platform/preference_store.h"

namespace tav {

QString sessionSideName(SessionSide side)
{
    return side == SessionSide::Owner ? QStringLiteral("owner") : QStringLiteral("beneficiary");
}

std::optional<SessionSide> sessionSideFromStored(const std::optional<QString>& stored)
{
    if (!stored)
        return std::nullopt;
    if (*stored == QLatin1String("owner"))
        return SessionSide::Owner;
    if (*stored == QLatin1String("beneficiary"))
        return SessionSide::Beneficiary;
    // Unknown text counts as no choice, just like a missing value.
    return std::nullopt;
}

SessionSideController::SessionSideController(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_value(sessionSideFromStored(store.getString(sessionSideKey)))
{
}

QCoro::Task<void> SessionSideController::set(std::optional<SessionSide> side)
{
    m_value = side;
    // Listeners hear of the new side before it is stored, and m_value keeps it even if the write
    // fails.
    Q_EMIT changed();
    // Taken into locals so that nothing after the await reads a member.
    PreferenceStore& store = m_store;
    const QString key = sessionSideKey;
    if (!side) {
        co_await store.remove(key);
    } else {
        const QString name = sessionSideName(*side);
        co_await store.setString(key, name);
    }
}

} // namespace tav
