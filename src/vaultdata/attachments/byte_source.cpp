/*
 * Hands out content from memory, a file or an open device in slices that the reader pulls with
 * next(). Each source keeps its own position, and an empty optional marks the end. Only the file
 * source leaves the calling thread: a pool worker does the read, and the coroutine then returns
 * the slice or throws the error.
 */
#include "vaultdata/attachments/byte_source.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent>

#include <algorithm>

namespace tav {

// A slice size below 1 is raised to 1: with 0, next() would hand out empty slices and never
// advance.
MemoryByteSource::MemoryByteSource(QByteArray bytes, qsizetype sliceBytes)
    : m_bytes(std::move(bytes)), m_sliceBytes(std::max<qsizetype>(1, sliceBytes))
{
}

QCoro::Task<std::optional<QByteArray>> MemoryByteSource::next()
{
    if (m_offset >= m_bytes.size())
        co_return std::nullopt;
    // The last slice may be shorter: 10 bytes in slices of 4 come as 4, 4 and 2.
    const qsizetype length = std::min(m_sliceBytes, m_bytes.size() - m_offset);
    QByteArray slice = m_bytes.mid(m_offset, length);
    m_offset += length;
    co_return slice;
}

FileByteSource::FileByteSource(QString path, qsizetype sliceBytes)
    : m_path(std::move(path)), m_sliceBytes(std::max<qsizetype>(1, sliceBytes))
{
}

// Defined here because deleting the QFile needs its full type, which the header only declares.
FileByteSource::~FileByteSource() = default;

namespace {

struct SliceRead {
    QByteArray bytes;
    QString error; // empty when the read went well
};

} // namespace

QCoro::Task<std::optional<QByteArray>> FileByteSource::next()
{
    if (m_ended)
        co_return std::nullopt;
    // The file is opened by the first next(), so a missing file is reported there and not by the
    // constructor.
    if (!m_file) {
        m_file = std::make_unique<QFile>(m_path);
        if (!m_file->open(QIODevice::ReadOnly))
            throw ByteSourceException(QStringLiteral("cannot open %1: %2").arg(m_path, m_file->errorString()));
    }
    // The file is used by one worker at a time: the next read starts only
    // after this one has been awaited.
    QFile* file = m_file.get();
    const qsizetype want = m_sliceBytes;
    // The worker hands a failure back as text; the exception that names the path is thrown after
    // the await.
    SliceRead read = co_await QtConcurrent::run([file, want] {
        SliceRead result;
        result.bytes.resize(want);
        const qint64 got = file->read(result.bytes.data(), want);
        if (got < 0) {
            result.error = file->errorString();
            result.bytes.clear();
        } else {
            result.bytes.resize(got);
        }
        return result;
    });
    if (!read.error.isEmpty())
        throw ByteSourceException(QStringLiteral("cannot read %1: %2").arg(m_path, read.error));
    if (read.bytes.isEmpty()) {
        // Without the flag, a further call would find no open file, open it again and start over
        // from the first byte.
        m_ended = true;
        m_file.reset();
        co_return std::nullopt;
    }
    co_return std::move(read.bytes);
}

DeviceByteSource::DeviceByteSource(std::shared_ptr<QIODevice> device, qsizetype sliceBytes)
    : m_device(std::move(device)), m_sliceBytes(sliceBytes)
{
}

QCoro::Task<std::optional<QByteArray>> DeviceByteSource::next()
{
    if (!m_device || !m_device->isReadable())
        throw ByteSourceException(QStringLiteral("the stream is not open for reading"));
    QByteArray slice(m_sliceBytes, Qt::Uninitialized);
    const qint64 got = m_device->read(slice.data(), slice.size());
    if (got < 0)
        throw ByteSourceException(QStringLiteral("the stream broke: ") + m_device->errorString());
    if (got == 0)
        co_return std::nullopt;
    // The buffer starts uninitialised, so the tail beyond the bytes read must go before the slice
    // is handed out.
    slice.truncate(got);
    co_return slice;
}

} // namespace tav
