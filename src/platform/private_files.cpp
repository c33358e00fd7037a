#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tav {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Makes a rename or removal in the folder durable: until the folder itself is
// synced, a crash may bring back the old entry. POSIX only; elsewhere a folder
// cannot be synced and this does nothing.
QString syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot open folder ") + folder + QStringLiteral(" to sync it: ") + qt_error_string(errno);
    int rc = 0;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    // EINVAL: the file system does not sync folders; there is nothing more to do.
    if (rc != 0 && error != EINVAL)
        return QStringLiteral("cannot sync folder ") + folder + QStringLiteral(": ") + qt_error_string(error);
#else
    Q_UNUSED(folder);
#endif
    return {};
}

} // namespace

QString makePrivateFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    // Each missing level is made 0700 from the start, so no other account can
    // open it between its creation and a later chmod.
    const QString absolute = QDir(folder).absolutePath();
    QString made;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("cannot create folder ") + made + QStringLiteral(": ") + qt_error_string(errno);
    }
    if (::chmod(QFile::encodeName(absolute).constData(), 0700) != 0)
        return QStringLiteral("cannot make folder ") + absolute + QStringLiteral(" private: ") + qt_error_string(errno);
    return {};
#else
    return QDir().mkpath(folder) ? QString() : QStringLiteral("cannot create folder ") + folder;
#endif
}

QString writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (QString why = makePrivateFolder(info.absolutePath()); !why.isEmpty())
        return why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The temporary file is narrowed before a byte is written into it.
    if (!file.setPermissions(kOwnerOnly)) {
        file.cancelWriting();
        return QStringLiteral("cannot make ") + path + QStringLiteral(" private");
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return syncFolder(info.absolutePath());
}

QString removePrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.remove())
        return file.errorString();
    return syncFolder(QFileInfo(path).absolutePath());
}

} // namespace tav
