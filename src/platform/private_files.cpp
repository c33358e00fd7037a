#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tav {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// Makes a rename in the folder durable: until the folder itself is synced, a
// crash may bring back the old file. Empty on success, else why not. POSIX
// only; elsewhere a folder cannot be synced and this does nothing.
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

// While writing, Qt reports a call that found no space as a resource error
// (when opening, the same error means too many open files); the system's own
// code says so when the failing call left it.
FileWriteFailure failureOf(const QSaveFile& file, int error, bool writing)
{
    const bool full = (writing && file.error() == QFileDevice::ResourceError) || error == ENOSPC
#ifdef EDQUOT
        || error == EDQUOT
#endif
        ;
    QString text = file.errorString();
    if (error != 0 && (text.isEmpty() || text == u"Unknown error"))
        text = qt_error_string(error);
    return {full ? FileWriteProblem::diskFull : FileWriteProblem::other, text};
}

} // namespace

bool makePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder || !makePrivateFolder(parent))
        return false;
    // QDir::mkdir applies the permissions as given, without the umask.
    return QDir().mkdir(folder, kOwnerFolder) || QFileInfo(folder).isDir();
}

bool keepPrivate(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode) || (info.st_mode & 077) == 0)
        return true;
    return ::chmod(name.constData(), info.st_mode & 07700) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

std::optional<FileWriteFailure> writePrivateFile(const QString& path, const QByteArray& bytes,
                                                 const FileWriteStep& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failureOf(file, errno, false);
    // Before any byte goes in: a new file would otherwise follow the umask and
    // a replaced one the mode of the file it replaces.
    if (!file.setPermissions(kOwnerFile)) {
        file.cancelWriting();
        return FileWriteFailure{FileWriteProblem::other, QStringLiteral("cannot make the file private to its owner")};
    }
    errno = 0;
    const qint64 written = write ? write(file, bytes) : file.write(bytes);
    if (written != bytes.size()) {
        const FileWriteFailure failure = failureOf(file, errno, true);
        file.cancelWriting();
        return failure;
    }
    errno = 0;
    if (!file.commit())
        return failureOf(file, errno, true);
    if (const QString error = syncFolder(QFileInfo(path).absolutePath()); !error.isEmpty())
        return FileWriteFailure{FileWriteProblem::other, error};
    return std::nullopt;
}

QString writePrivateFileAndFolder(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return QStringLiteral("cannot create folder ") + folder;
    const std::optional<FileWriteFailure> failure = writePrivateFile(path, bytes);
    return failure ? failure->text : QString();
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
