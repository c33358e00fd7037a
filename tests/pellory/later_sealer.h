#pragma once

#include "support/memory_sealer.h"

#include <QCoroTimer>

namespace tav::test {

// The memory sealer, answering on a later turn of the event loop, as the
// native core does.
class LaterSealer final : public ValueSealer {
public:
    QString kind() const override { return m_inner.kind(); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return co_await m_inner.seal(std::move(aad), std::move(plaintext));
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return co_await m_inner.open(std::move(aad), std::move(sealed));
    }

private:
    MemorySealer m_inner;
};

} // namespace tav::test
