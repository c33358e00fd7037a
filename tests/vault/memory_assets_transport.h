#pragma once

#include "features/vault/data/transport/assets_transport.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

namespace tav::test {

// The assets service in memory, for the repository's tests: it keeps
// descriptors and bodies by id, records every call, and fails a call on demand.
class MemoryAssetsTransport final : public AssetsTransport {
public:
    struct Stored {
        AssetDescriptor descriptor;
        QByteArray body;
    };

    QCoro::Task<QList<AssetDescriptor>> list(QString parentId) override
    {
        record(QStringLiteral("list ") + parentId);
        QList<AssetDescriptor> found;
        for (const QString& id : std::as_const(order))
            if (assets.value(id).descriptor.parent == parentId)
                found.append(assets.value(id).descriptor);
        co_return found;
    }
    QCoro::Task<QByteArray> download(QString assetId) override
    {
        record(QStringLiteral("download ") + assetId);
        if (!assets.contains(assetId))
            throw AssetsTransportException(QStringLiteral("download failed: HTTP 404 "), 404);
        co_return assets.value(assetId).body;
    }
    QCoro::Task<std::int64_t> startUpload(AssetDescriptor descriptor) override
    {
        record(QStringLiteral("startUpload ") + descriptor.id);
        pending.insert(++lastUploadId, Stored{descriptor, {}});
        co_return lastUploadId;
    }
    QCoro::Task<void> uploadChunk(std::int64_t uploadId, QByteArray bytes) override
    {
        record(QStringLiteral("uploadChunk %1").arg(bytes.size()));
        pending[uploadId].body += bytes;
        co_return;
    }
    QCoro::Task<QString> completeUpload(std::int64_t uploadId) override
    {
        record(QStringLiteral("completeUpload"));
        const Stored stored = pending.take(uploadId);
        if (assets.contains(stored.descriptor.id))
            throw AssetsTransportException(QStringLiteral("completeUpload failed: HTTP 409 "), 409);
        assets.insert(stored.descriptor.id, stored);
        order.append(stored.descriptor.id);
        co_return stored.descriptor.id;
    }
    QCoro::Task<void> remove(QString assetId) override
    {
        record(QStringLiteral("delete ") + assetId);
        if (!assets.remove(assetId))
            throw AssetsTransportException(QStringLiteral("delete failed: HTTP 404 "), 404);
        order.removeOne(assetId);
        co_return;
    }
    QCoro::Task<UploadSettings> fetchSettings() override { co_return UploadSettings{65536, 5242880}; }

    // Calls so far, e.g. "startUpload <id>", "uploadChunk <bytes>", "delete <id>".
    QStringList calls;
    // Fails the next call whose record starts with this text.
    QString failNext;
    QHash<QString, Stored> assets;
    QStringList order;

private:
    void record(const QString& call)
    {
        calls.append(call);
        if (!failNext.isEmpty() && call.startsWith(failNext)) {
            failNext.clear();
            throw AssetsTransportException(call + QStringLiteral(" failed: HTTP 500 forced"), 500);
        }
    }

    QHash<std::int64_t, Stored> pending;
    std::int64_t lastUploadId = 0;
};

} // namespace tav::test
