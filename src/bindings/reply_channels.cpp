#include "bindings/reply_channels.h"

#include "bindings/core_types.h"

#include <QMetaObject>

namespace tav {

namespace {

// Routes channel numbers to the ports that opened them. The core's post
// function carries no context of its own, so this table is the one piece of
// state shared by the whole process. It is never destroyed: the core's threads
// may still post while the process ends.
class ReplyRouter {
public:
    std::int64_t open(ReplyPort* port)
    {
        std::lock_guard lock(m_mutex);
        const std::int64_t id = m_next++;
        m_routes.emplace(id, port);
        return id;
    }

    void close(std::int64_t id)
    {
        std::lock_guard lock(m_mutex);
        m_routes.erase(id);
    }

    void closeAll(ReplyPort* port)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_routes, [port](const auto& route) { return route.second == port; });
    }

    // The port is kept from being destroyed while it is handed the answer:
    // its destructor takes the same lock in closeAll.
    bool route(std::int64_t id, QByteArray&& answer)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_routes.find(id);
        if (found == m_routes.end())
            return false;
        ReplyPort* port = found->second;
        m_routes.erase(found);
        port->enqueue(id, std::move(answer));
        return true;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::int64_t, ReplyPort*> m_routes;
    std::int64_t m_next = 1;
};

ReplyRouter& router()
{
    static ReplyRouter* const instance = new ReplyRouter();
    return *instance;
}

} // namespace

void ReplySlot::complete(QByteArray answer)
{
    m_answer = std::move(answer);
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

ReplyPort::ReplyPort() = default;

ReplyPort::~ReplyPort()
{
    router().closeAll(this);
    // Answers still queued belong to calls nobody waits for any more.
    for (auto& [id, answer] : m_queue)
        wipeBytes(answer);
}

ReplyPort::Channel ReplyPort::open()
{
    auto slot = std::make_shared<ReplySlot>();
    const std::int64_t id = router().open(this);
    m_pending.emplace(id, slot);
    return {id, std::move(slot)};
}

void ReplyPort::abandon(std::int64_t id)
{
    router().close(id);
    m_pending.erase(id);
}

bool ReplyPort::post(std::int64_t channel, const std::uint8_t* data, std::int32_t length) noexcept
{
    try {
        // A malformed message still completes its call, as an empty answer
        // that fails to decode.
        QByteArray answer = (data && length > 0) ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
        if (router().route(channel, std::move(answer)))
            return true;
        wipeBytes(answer);
        return false;
    } catch (...) {
        return false;
    }
}

void ReplyPort::enqueue(std::int64_t channel, QByteArray answer)
{
    bool first = false;
    {
        std::lock_guard lock(m_queueMutex);
        first = m_queue.empty();
        m_queue.emplace_back(channel, std::move(answer));
    }
    if (first)
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void ReplyPort::drain()
{
    std::vector<std::pair<std::int64_t, QByteArray>> answers;
    {
        std::lock_guard lock(m_queueMutex);
        answers.swap(m_queue);
    }
    for (auto& [id, answer] : answers) {
        const auto found = m_pending.find(id);
        if (found == m_pending.end()) {
            wipeBytes(answer);
            continue;
        }
        std::shared_ptr<ReplySlot> slot = std::move(found->second);
        m_pending.erase(found);
        // Resuming runs the caller's continuation, which may open channels.
        slot->complete(std::move(answer));
    }
}

} // namespace tav
