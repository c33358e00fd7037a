#pragma once

#include "core/live_query.h"
#include "vaultdata/transport/assets_transport.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <QCoroSignal>

namespace tav::test {

// The assets service in memory, for the repository's tests: it keeps
// descriptors and bodies by id, records every call, fails calls on demand
// (before or after they take effect) and holds one where the process "stops".
class MemoryAssetsTransport final : public AssetsTransport {
public:
    struct Stored {
        AssetDescriptor descriptor;
        QByteArray body;
    };

    QCoro::Task<QList<AssetDescriptor>> list(QString parentId) override
    {
        const QString call = QStringLiteral("list ") + parentId;
        co_await before(call);
        QList<AssetDescriptor> found;
        for (const QString& id : std::as_const(order))
            if (assets.value(id).descriptor.parent == parentId)
                found.append(assets.value(id).descriptor);
        after(call);
        co_return found;
    }
    QCoro::Task<QByteArray> download(QString assetId) override
    {
        const QString call = QStringLiteral("download ") + assetId;
        co_await before(call);
        if (!assets.contains(assetId))
            throw AssetsTransportException(QStringLiteral("download failed: HTTP 404 "), 404);
        after(call);
        co_return assets.value(assetId).body;
    }
    QCoro::Task<std::int64_t> startUpload(AssetDescriptor descriptor) override
    {
        const QString call = QStringLiteral("startUpload ") + descriptor.id;
        co_await before(call);
        pending.insert(++lastUploadId, Stored{descriptor, {}});
        after(call);
        co_return lastUploadId;
    }
    QCoro::Task<void> uploadChunk(std::int64_t uploadId, QByteArray bytes) override
    {
        const QString call = QStringLiteral("uploadChunk %1").arg(bytes.size());
        co_await before(call);
        pending[uploadId].body += bytes;
        after(call);
    }
    QCoro::Task<QString> completeUpload(std::int64_t uploadId) override
    {
        const QString call = QStringLiteral("completeUpload");
        co_await before(call);
        const Stored stored = pending.take(uploadId);
        if (assets.contains(stored.descriptor.id))
            throw AssetsTransportException(QStringLiteral("completeUpload failed: HTTP 409 "), 409);
        assets.insert(stored.descriptor.id, stored);
        order.append(stored.descriptor.id);
        after(call);
        co_return stored.descriptor.id;
    }
    QCoro::Task<void> remove(QString assetId) override
    {
        const QString call = QStringLiteral("delete ") + assetId;
        co_await before(call);
        if (!assets.remove(assetId))
            throw AssetsTransportException(QStringLiteral("delete failed: HTTP 404 "), 404);
        order.removeOne(assetId);
        after(call);
    }
    QCoro::Task<UploadSettings> fetchSettings() override { co_return UploadSettings{65536, 5242880}; }

    // Fails the next `times` calls whose record starts with `prefix` with HTTP
    // 500. With `afterEffect`, each such call does what it asks first and only
    // its answer fails, as when the connection drops on the way back.
    void failNext(const QString& prefix, int times = 1, bool afterEffect = false)
    {
        m_failures.append({prefix, times, afterEffect});
    }
    // Holds the next call whose record starts with `prefix` before it takes
    // effect, as if the process had stopped there; `release()` lets it and
    // every later call fail.
    void holdNext(const QString& prefix) { m_hold = prefix; }
    bool holding() const { return m_holding; }
    void release()
    {
        m_down = true;
        m_released.end();
    }

    // Calls so far, e.g. "startUpload <id>", "uploadChunk <bytes>", "delete <id>".
    QStringList calls;
    QHash<QString, Stored> assets;
    QStringList order;

private:
    struct Failure {
        QString prefix;
        int times = 1;
        bool afterEffect = false;
    };

    QCoro::Task<void> before(const QString& call)
    {
        calls.append(call);
        if (!m_hold.isEmpty() && call.startsWith(m_hold)) {
            m_hold.clear();
            m_holding = true;
            co_await qCoro(&m_released, &ChangeStream::ended);
        }
        if (m_down)
            throw AssetsTransportException(call + QStringLiteral(" failed: the connection is gone"));
        fail(call, false);
    }
    void after(const QString& call) { fail(call, true); }
    void fail(const QString& call, bool afterEffect)
    {
        for (qsizetype i = 0; i < m_failures.size(); ++i) {
            Failure& failure = m_failures[i];
            if (failure.afterEffect != afterEffect || !call.startsWith(failure.prefix))
                continue;
            if (--failure.times == 0)
                m_failures.removeAt(i);
            throw AssetsTransportException(call + QStringLiteral(" failed: HTTP 500 forced"), 500);
        }
    }

    QList<Failure> m_failures;
    QString m_hold;
    bool m_holding = false;
    bool m_down = false;
    ChangeStream m_released;
    QHash<std::int64_t, Stored> pending;
    std::int64_t lastUploadId = 0;
};

} // namespace tav::test
