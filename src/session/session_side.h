#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tav {

class PreferenceStore;

namespace SessionSideNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(SessionSide)
// Whether the person at the machine uses the app as a vault owner or as a
// beneficiary. Stored by value name.
enum class SessionSide { Owner, Beneficiary };
Q_ENUM_NS(SessionSide)
} // namespace SessionSideNs
using SessionSideNs::SessionSide;

// The preference key of the chosen side: "owner" or "beneficiary", absent when
// no side is chosen.
inline const QString sessionSideKey = QStringLiteral("testavia.session.side");

// "owner" or "beneficiary".
QString sessionSideName(SessionSide side);
// Exactly "owner" or "beneficiary" give their side; any other text (another
// letter case included) and no text give none.
std::optional<SessionSide> sessionSideFromStored(const std::optional<QString>& stored);

// The chosen side: read from the store when made, then changed only through
// set(), which replaces the state at once (changed() fires) and completes when
// the file holds it. A failed write throws PreferenceWriteException with the new
// side kept in memory.
class SessionSideController : public QObject {
    Q_OBJECT
public:
    explicit SessionSideController(PreferenceStore& store, QObject* parent = nullptr);

    std::optional<SessionSide> value() const { return m_value; }
    // None removes the stored key.
    QCoro::Task<void> set(std::optional<SessionSide> side);

Q_SIGNALS:
    void changed();

private:
    PreferenceStore& m_store;
    std::optional<SessionSide> m_value;
};

} // namespace tav
