/*
 * Lets QML read and change the session side held by SessionSideController. A value from QML is
 * first turned into a side, into "no side" or into a refusal; an accepted one goes to the
 * controller, whose write is awaited and reported as true or false. Reads go straight to the
 * controller and its changed() is passed on, so no second copy of the side is kept here.
 */
#include "session/session_side_qml.h"

#include "core/scope_registry.h"
#include "core/tav_exception.h"
#include "session/session_scope.h"
#include "session/session_side.h"

#include <QDebug>
#include <QPointer>

namespace tav {

namespace {

// The side a QML value names: nullopt inside when it names none, an empty
// outer optional when it names nothing known.
std::optional<std::optional<SessionSide>> sideFromQml(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::optional<SessionSide>{};
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::optional<SessionSide>{};
        if (const std::optional<SessionSide> side = sessionSideFromStored(text))
            return side;
        return std::nullopt;
    }
    // Enum values arrive as numbers, Owner being 0 and Beneficiary 1; 2 matches neither and is
    // refused.
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok && number == int(SessionSide::Owner))
        return std::optional<SessionSide>{SessionSide::Owner};
    if (ok && number == int(SessionSide::Beneficiary))
        return std::optional<SessionSide>{SessionSide::Beneficiary};
    return std::nullopt;
}

// The QML object may be gone when the write ends, so it is held by QPointer and tested before the
// signal. The controller is a plain reference and must outlive the write.
QCoro::Task<bool> setAndReport(QPointer<SessionSideQml> owner, SessionSideController& controller,
                               std::optional<SessionSide> side)
{
    try {
        co_await controller.set(side);
        co_return true;
    } catch (const std::exception& e) {
        const QString message = exceptionText(e);
        qWarning().noquote() << "[session-side]" << message;
        if (owner)
            Q_EMIT owner->writeFailed(message);
        co_return false;
    }
}

QCoro::Task<bool> refused() { co_return false; }

} // namespace

SessionSideQml::SessionSideQml(SessionSideController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    connect(&m_controller, &SessionSideController::changed, this, &SessionSideQml::changed);
}

SessionSideQml* SessionSideQml::create(QQmlEngine* engine, QJSEngine*)
{
    return new SessionSideQml(ScopeRegistry::fromEngine(engine).get<SessionScope>().sessionSide());
}

QString SessionSideQml::side() const
{
    const std::optional<SessionSide> side = m_controller.value();
    return side ? sessionSideName(*side) : QString();
}

QCoro::QmlTask SessionSideQml::set(const QVariant& side)
{
    // The outer optional says whether the value was understood, the inner one whether a side was
    // chosen; an inner none goes on to the controller and clears the side.
    const std::optional<std::optional<SessionSide>> chosen = sideFromQml(side);
    if (!chosen) {
        qWarning().noquote() << "[session-side] not a side:" << side.toString();
        return refused();
    }
    return setAndReport(QPointer<SessionSideQml>(this), m_controller, *chosen);
}

} // namespace tav
