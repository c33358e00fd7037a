#pragma once

#include "support/memory_sealer.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tav {

// Seals as the native core does in the application: the cipher runs on a
// worker thread and its answer comes back through the event loop, so the UI
// thread only serialises and hands the bytes over. Each future is named
// before it is awaited: a temporary awaited inside co_return was destroyed
// twice by the compiler we build with.
class PooledSealer final : public ValueSealer {
public:
    QString kind() const override { return QStringLiteral("device"); }
    QCoro::Task<QByteArray> seal(QByteArray aad, QByteArray plaintext) override
    {
        QFuture<QByteArray> running =
            QtConcurrent::run([aad, plaintext] { return QCoro::waitFor(MemorySealer().seal(aad, plaintext)); });
        QByteArray sealed = co_await running;
        co_return sealed;
    }
    QCoro::Task<QByteArray> open(QByteArray aad, QByteArray sealed) override
    {
        QFuture<QByteArray> running =
            QtConcurrent::run([aad, sealed] { return QCoro::waitFor(MemorySealer().open(aad, sealed)); });
        QByteArray opened = co_await running;
        co_return opened;
    }
};

} // namespace tav
