/*
 * Compares the running version with the service's minimum, looks for releases through the
 * installer and has it install them. Launch and periodic checks share check(), which turns
 * failures into "not available", and both store their start time under one preference key. Only
 * the launch check consults that time. The timer and its callback belong to the service and are
 * replaced together.
 */
#include "services/updater/updater_service.h"

#include "core/background.h"
#include "platform/preference_store.h"
#include "platform/secure_http/secure_http_client.h"

#include <QPointer>

#include <stdexcept>
#include <QtDebug>

namespace tav {

UpdateAvailability availabilityFromFfi(const UpdateStatus& status)
{
    // Any other outcome, notSupported included, is reported as no update and without a version.
    if (status.outcome == UpdateOutcome::updateAvailable)
        return {true, status.version};
    return UpdateAvailability::notAvailable();
}

UpdaterService::UpdaterService(QString authBaseUrl, PreferenceStore& preferences, Options options, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_authBaseUrl(std::move(authBaseUrl)), m_options(std::move(options))
{
    // An absent clock or installer gets a default here, so the other methods use both without
    // testing them. The client has no default and its absence ends construction.
    if (!m_options.clock)
        m_options.clock = systemClock();
    if (!m_options.client)
        throw std::invalid_argument("UpdaterService needs an HTTPS client");
    if (!m_options.installer)
        m_options.installer = std::make_shared<UnboundUpdateInstaller>();
}

UpdaterService::~UpdaterService() = default;

SemanticVersion UpdaterService::appVersion() const
{
    const QString& product = m_options.productVersion;
    // Build identifiers count in the ordering, so they are cut off first: "1.4.2+77" is compared
    // as 1.4.2, which equals a minimum of 1.4.2 instead of being newer.
    const qsizetype plus = product.indexOf(u'+');
    return parseVersionLenient(plus < 0 ? product : product.left(plus));
}

QCoro::Task<MinVersionGate> UpdaterService::checkMinSupportedVersion()
{
    MinVersionGate gate;
    // Set before the request, so the early returns below still carry the running version, with
    // required left false and no minimum.
    gate.current = appVersion();
    HttpRequest request;
    request.url = QUrl(m_authBaseUrl + QStringLiteral("/version/min-supported"));
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    HttpResponse response;
    try {
        response = co_await m_options.client->send(std::move(request));
    } catch (const std::exception&) {
        co_return gate; // unreachable, refused or not trusted: the app may start
    }
    if (!response.isSuccess())
        co_return gate;
    // Stands outside the try block so that an unreadable 2xx answer reaches the caller as
    // UpdaterException.
    const MinSupported answer = parseMinSupported(response.body);
    // Strictly older: a running version equal to the minimum is still accepted.
    gate.required = gate.current < answer.minVersion;
    gate.minimum = answer.minVersion;
    gate.message = answer.message;
    co_return gate;
}

bool UpdaterService::rateLimitElapsed(std::int64_t nowMs) const
{
    // No stored time means that no check has been recorded yet, so the first launch checks at
    // once.
    const auto last = m_preferences.getInt(UpdaterKeys::lastCheckMs);
    if (!last)
        return true;
    // A time in the future (a clock set back) counts as elapsed; otherwise a
    // wrong stored time would stop the launch checks for good.
    if (*last > nowMs)
        return true;
    // The interval is 86,400,000 ms and the bound is inclusive: a check is due again exactly 24
    // hours after the last one started.
    return nowMs - *last >= std::chrono::duration_cast<std::chrono::milliseconds>(kCheckInterval).count();
}

QCoro::Task<UpdateAvailability> UpdaterService::checkOnLaunch()
{
    const std::int64_t now = m_options.clock->nowMs();
    if (!rateLimitElapsed(now))
        co_return UpdateAvailability::notAvailable();
    const UpdateAvailability result = co_await check();
    // check() swallows standard exceptions, so a failed check is recorded too and the next launch
    // attempt waits out the interval. The time is the one read before the check, not after it.
    co_await recordCheck(now);
    co_return result;
}

QCoro::Task<UpdateAvailability> UpdaterService::check()
{
    try {
        co_return availabilityFromFfi(co_await m_options.installer->checkForUpdates(m_options.feedUrl));
    } catch (const std::exception&) {
        co_return UpdateAvailability::notAvailable();
    }
}

QCoro::Task<void> UpdaterService::recordCheck(std::int64_t timeMs)
{
    co_await m_preferences.setInt(UpdaterKeys::lastCheckMs, timeMs);
}

void UpdaterService::startPeriodicChecks(std::function<void(const UpdateAvailability&)> onAvailable)
{
    m_onAvailable = std::move(onAvailable);
    // Assigning the new timer destroys the old one, so a repeated call cannot leave two timers
    // ticking.
    m_timer = std::make_unique<QTimer>();
    // This timer type keeps only full-second accuracy, which is ample for a 24-hour interval.
    m_timer->setTimerType(Qt::VeryCoarseTimer);
    m_timer->setInterval(kCheckInterval);
    connect(m_timer.get(), &QTimer::timeout, this,
            [this] { runInBackground(runPeriodicCheck(), this, {QStringLiteral("updater"), {}}); });
    m_timer->start();
}

std::chrono::milliseconds UpdaterService::periodicInterval() const
{
    return m_timer ? m_timer->intervalAsDuration() : std::chrono::milliseconds(0);
}

QCoro::Task<void> UpdaterService::runPeriodicCheck()
{
    // No rate limit is applied here because the timer sets the pace. Recording the time still
    // makes a launch within the next 24 hours skip its own check.
    const std::int64_t now = m_options.clock->nowMs();
    const UpdateAvailability result = co_await check();
    co_await recordCheck(now);
    if (result.available && m_onAvailable)
        m_onAvailable(result);
}

QCoro::Task<void> UpdaterService::installUpdateAndRestart()
{
    try {
        co_await m_options.installer->applyUpdatesAndRestart(m_options.feedUrl);
    } catch (const UpdaterException&) {
        // Already the promised type, so it passes through without the prefix that the handlers
        // below add.
        throw;
    } catch (const TavException& e) {
        throw UpdaterException(QStringLiteral("update rejected (Windows publisher pin): ") + e.message());
    } catch (const std::exception& e) {
        throw UpdaterException(QStringLiteral("update rejected (Windows publisher pin): ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<UpdateStatus> UnboundUpdateInstaller::checkForUpdates(QString)
{
    co_return UpdateStatus{UpdateOutcome::notSupported, std::nullopt};
}

QCoro::Task<void> UnboundUpdateInstaller::applyUpdatesAndRestart(QString)
{
    throw std::runtime_error("updates cannot be installed: the native core's updater is not bound");
    // Makes this function a coroutine, so the exception is stored in the task and appears when it
    // is awaited, not at the call.
    co_return;
}

} // namespace tav
