// The notification stream's speed, for review; never run by ctest (build it
// with the release preset):
//
//   tav_notify_bench [--services-env FILE]
//   tav_notify_bench --feed
//
// 1. one event at the cap (4,194,304 code units) in reads of 16 KiB: its time,
//    and the process's peak memory;
// 2. the decoder over a canned 64 MiB stream of 300-byte events in reads of
//    16 KiB: MB/s;
// 3. end to end, 10,000 notifications written by the local services to one
//    open stream (in ten writes of the control interface), all decoded by the
//    transport: the time from the first write to the last notification.
//
// Without --services-env it starts the local services beside it.
//
// --feed measures the feed and the hub alone, over a service in memory: a
// feed of 5,000 listed notifications, then 1,000 events merged (half new
// ids, half replacing one), each followed by the hub's rows model; the UI
// thread's time per event (target under 2 ms).
#include "core/live_query.h"
#include "features/notifications/data/http_notifications_transport.h"
#include "features/notifications/data/notifications_controller.h"
#include "features/notifications/data/sse_decoder.h"
#include "features/notifications/notifications_hub.h"
#include "session/owner_key_material.h"
#include "session/vault_session.h"
#include "support/manual_clock.h"
#include "platform/secure_http/http_client_factory.h"
#include "support/control_request.h"
#include "support/local_services_process.h"
#include "support/sync_wait.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

using namespace tav;

namespace {

// The thread's processor time in ms: beside the wall clock, what a busy
// machine does not add to.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Feeds the text in reads of `read` bytes; the events decoded.
std::size_t decode(const std::string& text, std::size_t read)
{
    SseStreamDecoder decoder;
    std::size_t events = 0;
    for (std::size_t at = 0; at < text.size(); at += read) {
        decoder.feed(QByteArray(text.data() + at, qsizetype(std::min(read, text.size() - at))));
        while (decoder.next())
            ++events;
    }
    if (decoder.finish())
        ++events;
    return events;
}

// One 300-byte event of a notification.
std::string event300(std::int64_t id)
{
    std::string head = "data: {\"id\":" + std::to_string(id)
                       + ",\"user_id\":\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\","
                         "\"read_at\":null,\"important\":false,\"archived\":false,\"type\":\"INHERITANCE_RECEIVED\","
                         "\"data\":{\"msg\":\"";
    const std::string tail = "\"},\"category\":\"Account\",\"time\":1700000000000}\n\n";
    head.append(300 - head.size() - tail.size(), 'm');
    return head + tail;
}

QCoro::Task<int> endToEnd(const QHash<QString, QString>& env)
{
    const QString controlUrl = env.value(QStringLiteral("TESTAVIA_SERVICES_CONTROL_URL"));
    const QString secret = env.value(QStringLiteral("TESTAVIA_SERVICES_CONTROL_SECRET"));
    QByteArray userBytes(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(userBytes.data()), 8);
    const QString user = QString::fromLatin1(userBytes.toHex());
    const QString token = co_await issueServicesToken(controlUrl, secret, user);
    HttpClientFactory factory(HttpTrustSettings{env.value(QStringLiteral("TESTAVIA_EXTRA_CA_FILE")), Pinset()});
    HttpNotificationsTransport transport(env.value(QStringLiteral("TESTAVIA_NOTIFICATIONS_BASE_URL")),
                                         [token]() -> QCoro::Task<std::optional<QString>> { co_return token; },
                                         std::shared_ptr<SecureHttpClient>(factory.create()));
    const auto stream = transport.stream(user);
    auto first = stream->next();
    for (;;) { // until the services hold the stream
        const QString url = controlUrl + QStringLiteral("/notification-streams");
        const QByteArray method("GET");
        const QJsonObject none;
        const ControlAnswer open = co_await sendControlRequest(url, secret, method, none);
        if (open.body.contains(user.toLatin1()))
            break;
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
    constexpr int kCount = 10'000;
    QElapsedTimer timer;
    timer.start();
    for (int batch = 0; batch < 10; ++batch) {
        QJsonArray parts;
        for (int i = 0; i < kCount / 10; ++i)
        {
            QJsonObject part;
            part.insert(QStringLiteral("hex"), QString::fromLatin1(QByteArray::fromStdString(event300(batch * 1000 + i + 1)).toHex()));
            parts.append(part);
        }
        QJsonObject body;
        body.insert(QStringLiteral("parts"), parts);
        const QString url = controlUrl + QStringLiteral("/notifications/") + user + QStringLiteral("/raw");
        const QByteArray method("POST");
        const ControlAnswer written = co_await sendControlRequest(url, secret, method, body);
        if (written.status != 200)
            throw std::runtime_error("the services refused the raw write");
    }
    int received = 0;
    std::optional<NotificationEvent> event = co_await std::move(first);
    while (event && std::holds_alternative<LiveNotification>(*event) && ++received < kCount)
        event = co_await stream->next();
    std::printf("end to end: %d notifications decoded in %lld ms (target under 2000 ms)\n", received,
                static_cast<long long>(timer.elapsed()));
    co_return received == kCount ? 0 : 1;
}

// The service in memory: a list of `listed` notifications and one stream
// whose events the bench hands over one at a time.
class MemoryService : public NotificationsTransport {
public:
    struct Channel {
        QList<LiveNotification> queue;
        ChangeStream pushed; // wakes the waiting read once
        bool waiting = false;
        void push(LiveNotification n)
        {
            queue.append(std::move(n));
            if (waiting) {
                waiting = false;
                pushed.send();
            }
        }
    };

    explicit MemoryService(int listed)
    {
        for (int i = 1; i <= listed; ++i)
            m_listed.append(notification(2 * i));
    }

    static LiveNotification notification(std::int64_t id)
    {
        LiveNotification n;
        n.id = id;
        n.userId = QStringLiteral("00ff");
        n.type = LiveNotificationKind::inheritanceReceived;
        n.timeMs = 1'700'000'000'000 - id * 1000;
        n.data = {{"msg", "a message of the service"}};
        return n;
    }

    QCoro::Task<QList<LiveNotification>> list(QString, NotificationFilter) override { co_return m_listed; }
    QCoro::Task<void> update(QString, std::int64_t, bool) override { co_return; }
    std::unique_ptr<NotificationStream> stream(QString) override { return std::make_unique<Stream>(channel); }

    std::shared_ptr<Channel> channel = std::make_shared<Channel>();

private:
    class Stream : public NotificationStream {
    public:
        explicit Stream(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}
        QCoro::Task<std::optional<NotificationEvent>> next() override
        {
            const std::shared_ptr<Channel> channel = m_channel;
            while (channel->queue.isEmpty()) {
                channel->waiting = true;
                co_await qCoro(&channel->pushed, &ChangeStream::event);
            }
            co_return channel->queue.takeFirst();
        }

    private:
        std::shared_ptr<Channel> m_channel;
    };

    QList<LiveNotification> m_listed;
};

int feedBench()
{
    constexpr int kListed = 5'000;
    constexpr int kEvents = 1'000;
    ManualClock clock(1'700'000'000'000);
    VaultSessionController session(clock);
    auto service = std::make_shared<MemoryService>(kListed);
    session.unlock(QStringLiteral("00ff"), QStringLiteral("a.b.c"), std::make_shared<OwnerKeyMaterial>());
    NotificationsController feed(session, [service] { return service; }, clock);
    NotificationsHub hub;
    hub.attach(feed, clock);
    while (feed.value().isLoading())
        QCoreApplication::processEvents();
    if (hub.rows()->rowCount() != kListed) {
        std::fprintf(stderr, "the hub shows %d rows, not %d\n", hub.rows()->rowCount(), kListed);
        return 1;
    }
    QRandomGenerator random(7);
    std::vector<double> ms;
    ms.reserve(kEvents);
    QElapsedTimer timer;
    for (int i = 0; i < kEvents; ++i) {
        // Odd ids are new; even ones replace a listed item.
        const std::int64_t id = 2 * std::int64_t(random.bounded(1, kListed + 1)) - (i % 2);
        LiveNotification event = MemoryService::notification(id);
        event.readAtMs = 1'700'000'000'000;
        const unsigned before = feed.generation();
        timer.start();
        service->channel->push(std::move(event));
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (feed.generation() != before)
            return 1;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (const double m : ms)
        sum += m;
    std::printf("feed: %d listed, %d events merged with the hub's rows: mean %.3f ms, median %.3f ms, p99 %.3f ms, "
                "max %.3f ms per event (target under 2 ms); %d rows\n",
                kListed, kEvents, sum / kEvents, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
                hub.rows()->rowCount());
    return ms[ms.size() / 2] < 2.0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--feed"))
            return feedBench();
    QString envFile;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--services-env"))
            envFile = QString::fromLocal8Bit(argv[i + 1]);

    // 1. One event at the cap.
    {
        const long before = peakKib();
        const std::string text = "data:" + std::string(static_cast<std::size_t>(kSseDataCap) - 8, ' ') + "{\"id\":1}\n\n";
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        const std::size_t events = decode(text, 16 * 1024);
        std::printf("one event at the cap: %zu event in %lld ms, %.1f ms of processor (target under 100 ms); peak memory "
                    "%ld KiB, %ld KiB more than before (target under 64 MiB)\n",
                    events, static_cast<long long>(timer.elapsed()), cpuMs() - cpu, peakKib(), peakKib() - before);
    }
    // 2. The decoder's speed.
    {
        std::string text;
        text.reserve(64 * 1024 * 1024 + 300);
        for (std::int64_t id = 1; text.size() < 64 * 1024 * 1024; ++id)
            text += event300(id);
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        const std::size_t events = decode(text, 16 * 1024);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpuSeconds = (cpuMs() - cpu) / 1e3;
        std::printf("decoder: %zu events, %.1f MB in %.3f s: %.0f MB/s, %.0f MB/s of processor time (target at least "
                    "100 MB/s)\n",
                    events, double(text.size()) / 1e6, seconds, double(text.size()) / 1e6 / seconds,
                    double(text.size()) / 1e6 / cpuSeconds);
    }
    // 3. End to end.
    try {
        LocalServicesProcess services(envFile);
        return syncWait(endToEnd(services.env()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
