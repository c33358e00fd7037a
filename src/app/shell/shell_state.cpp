/*
 * Keeps the shell's answers as replaceable functions and remembers which owner notifications were
 * acknowledged. Reads go straight to the bound function without caching, so a changed answer
 * reaches the views only after the matching signal.
 */
#include "app/shell/shell_state.h"

namespace tav {

ShellSources emptyStoreShellSources()
{
    ShellSources s;
    s.profileFirstName = [] { return std::optional<QString>(); };
    s.unreadNotifications = [] { return 0; };
    s.ownerNotificationIds = [] { return QStringList(); };
    s.closeSession = [] {};
    return s;
}

ShellState::ShellState(ShellSources sources, QObject* parent) : QObject(parent), m_sources(std::move(sources)) {}

void ShellState::setSources(ShellSources sources)
{
    // The new answers must be in place before the signals, since listeners read at once.
    // Acknowledged ids are kept.
    m_sources = std::move(sources);
    Q_EMIT profileChanged();
    Q_EMIT unreadChanged();
    Q_EMIT ownerNotificationsChanged();
    Q_EMIT overlaysChanged();
}

std::optional<QString> ShellState::profileFirstName() const
{
    // An unbound function gives the same answer as an empty store instead of throwing.
    return m_sources.profileFirstName ? m_sources.profileFirstName() : std::nullopt;
}

int ShellState::unreadNotifications() const
{
    return m_sources.unreadNotifications ? m_sources.unreadNotifications() : 0;
}

QStringList ShellState::ownerNotificationIds() const
{
    return m_sources.ownerNotificationIds ? m_sources.ownerNotificationIds() : QStringList();
}

void ShellState::closeSession()
{
    if (m_sources.closeSession)
        m_sources.closeSession();
}

void ShellState::acknowledge(const QStringList& ids)
{
    const qsizetype before = m_acknowledged.size();
    for (const QString& id : ids)
        m_acknowledged.insert(id);
    // Growth shows that an id was new: adding a and b to a set holding a goes from 1 to 2 and
    // signals once; adding a again stays silent.
    if (m_acknowledged.size() > before)
        Q_EMIT acknowledgedChanged();
}

} // namespace tav
