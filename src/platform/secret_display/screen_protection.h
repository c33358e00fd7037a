#pragma once

#include <QCoroTask>
#include <QString>

namespace tav {

// The switch for the operating system's protection of the window against
// screenshots and screen recording while a secret is shown. This host has no
// such protection: both calls complete at once and change nothing. Callers do
// not wait for them.
class ScreenProtection {
public:
    static QCoro::Task<void> enableSecure() { return invoke(QStringLiteral("enableSecure")); }
    static QCoro::Task<void> disableSecure() { return invoke(QStringLiteral("disableSecure")); }

private:
    static QCoro::Task<void> invoke(QString operation);
};

} // namespace tav
