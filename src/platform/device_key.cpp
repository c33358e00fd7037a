/*
 * Reads the device key from its file, or makes and stores one when there is no file, then serves
 * it from memory. A file that exists is never overwritten here, because a new key could not open
 * what the old one sealed.
 */
#include "platform/device_key.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace tav {

namespace {

QByteArray randomKey()
{
    // May start uninitialized because the fill covers all of it: 32 bytes are 8 words of 4. A key
    // size that is not a multiple of 4 would leave bytes unset.
    QByteArray key(DeviceKeyFile::keySize, Qt::Uninitialized);
    // The system generator draws from the operating system's secure source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), key.size() / int(sizeof(quint32)));
    return key;
}

} // namespace

DeviceKeyFile::DeviceKeyFile(QString folder) : m_folder(std::move(folder)) {}

QString DeviceKeyFile::path() const { return QDir(m_folder).filePath(QStringLiteral("device.key")); }

QByteArray DeviceKeyFile::key()
{
    if (!m_key.isEmpty())
        return m_key;
    QFile existing(path());
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw DeviceKeyException(QStringLiteral("cannot read the device key: ") + existing.errorString());
        const QByteArray bytes = existing.readAll();
        if (bytes.size() != keySize)
            throw DeviceKeyException(QStringLiteral("the device key file is damaged"));
        m_key = bytes;
        return m_key;
    }
    const QByteArray key = randomKey();
    // The returned text is the reason for a failure; empty means written.
    if (const QString why = writePrivateFileAndFolder(path(), key); !why.isEmpty())
        throw DeviceKeyException(QStringLiteral("cannot write the device key: ") + why);
    // Held only once it is on disk, so a failed write leaves nothing cached and the next call
    // tries again.
    m_key = key;
    return m_key;
}

} // namespace tav
