#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QIODevice;

namespace tav {

// A file's content that could not be read.
using ByteSourceException = NamedException<"ByteSourceException">;

// Content handed over in slices, one asynchronous read at a time: a slice is
// read only when the reader asks for it, so the reader sets the pace and holds
// no more than it asks for.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next slice (never empty), or nothing once the content has ended.
    virtual QCoro::Task<std::optional<QByteArray>> next() = 0;
};

// Bytes already in memory, handed over in slices of a fixed size.
class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(QByteArray bytes, qsizetype sliceBytes);
    QCoro::Task<std::optional<QByteArray>> next() override;

private:
    QByteArray m_bytes;
    qsizetype m_sliceBytes;
    qsizetype m_offset = 0;
};

// A local file, read slice by slice on a worker thread. Opening or reading
// failures are ByteSourceException naming the file.
class FileByteSource final : public ByteSource {
public:
    static constexpr qsizetype kDefaultSliceBytes = 256 * 1024;

    explicit FileByteSource(QString path, qsizetype sliceBytes = kDefaultSliceBytes);
    ~FileByteSource() override;
    QCoro::Task<std::optional<QByteArray>> next() override;

private:
    QString m_path;
    qsizetype m_sliceBytes;
    std::unique_ptr<QFile> m_file;
    bool m_ended = false;
};

// An open device read on the calling thread, slice by slice: content already
// at hand, or a stream that is quick to read. A failed read is
// ByteSourceException.
class DeviceByteSource final : public ByteSource {
public:
    explicit DeviceByteSource(std::shared_ptr<QIODevice> device, qsizetype sliceBytes = 256 * 1024);
    QCoro::Task<std::optional<QByteArray>> next() override;

private:
    std::shared_ptr<QIODevice> m_device;
    qsizetype m_sliceBytes;
};

} // namespace tav
