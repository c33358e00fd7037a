#pragma once

// One-shot reply channels. The core answers an asynchronous call by posting
// its bytes, from one of its own threads, to the channel number the call was
// dispatched with; the answer is handed to the waiting coroutine on the thread
// of the ReplyPort that opened the channel (the UI event loop).

#include <QByteArray>
#include <QObject>

#include <coroutine>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tav {

// The answer of one call. Lives on the port's thread only.
class ReplySlot {
public:
    bool answered() const { return m_answer.has_value(); }
    void complete(QByteArray answer);
    QByteArray take() { return std::move(*m_answer); }
    void setWaiter(std::coroutine_handle<> waiter) { m_waiter = waiter; }

private:
    std::optional<QByteArray> m_answer;
    std::coroutine_handle<> m_waiter;
};

// Suspends a coroutine until its call is answered. Holds the slot by plain
// pointer: the awaiting coroutine keeps it alive, and the awaiter stays
// trivially destructible (GCC 12 may destroy a co_await temporary twice).
struct ReplyAwaiter {
    ReplySlot* slot;

    bool await_ready() const noexcept { return slot->answered(); }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { slot->setWaiter(waiter); }
    QByteArray await_resume() const { return slot->take(); }
};

class ReplyPort : public QObject {
    Q_OBJECT
public:
    ReplyPort();
    ~ReplyPort() override;

    struct Channel {
        std::int64_t id;
        std::shared_ptr<ReplySlot> slot;
    };
    // Opens a channel whose first answer completes the slot and closes it.
    Channel open();
    // Closes a channel no call was dispatched on.
    void abandon(std::int64_t id);
    std::size_t pendingCount() const { return m_pending.size(); }

    // The function the core posts answers with. Thread-safe; copies the bytes.
    // Answers for unknown or closed channels are refused (false).
    static bool post(std::int64_t channel, const std::uint8_t* data, std::int32_t length) noexcept;

    // Called by the router, under its lock, from the core's threads.
    void enqueue(std::int64_t channel, QByteArray answer);

private:
    // Hands queued answers to their slots, on the port's thread.
    Q_INVOKABLE void drain();

    std::unordered_map<std::int64_t, std::shared_ptr<ReplySlot>> m_pending;
    std::mutex m_queueMutex;
    std::vector<std::pair<std::int64_t, QByteArray>> m_queue;
};

} // namespace tav
