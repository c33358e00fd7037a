#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace tav {

// Why a file could not be written: the disk (or the owner's quota) is full, or
// anything else.
enum class FileWriteProblem { diskFull, other };

struct FileWriteFailure {
    FileWriteProblem problem = FileWriteProblem::other;
    QString text; // the system's words, for the log
};

// How the bytes go into the open file: the device's own write, unless a test
// gives one that fails as the system does (returning -1 with errno set).
using FileWriteStep = std::function<qint64(QIODevice& file, const QByteArray& bytes)>;

// Creates the folder and each missing folder above it, every one it creates
// readable, writable and searchable by its owner only (0700, whatever the
// umask); folders already there keep their mode. False when one cannot be made.
bool makePrivateFolder(const QString& path);

// Takes group's and others' access away from an existing file or folder
// (0644 becomes 0600, 0755 becomes 0700); the owner's bits stay. True when it
// is private now or does not exist. Does nothing on systems without POSIX modes.
bool keepPrivate(const QString& path);

// Writes the bytes into a temporary file beside `path`, readable and writable
// by its owner only (0600, whatever the umask or the mode of a file already
// there), syncs it, renames it over `path` and syncs the folder: the file then
// holds the old bytes or the new ones, never part of them, and a failure
// removes the temporary file. The folder must exist. Nothing on success.
std::optional<FileWriteFailure> writePrivateFile(const QString& path, const QByteArray& bytes,
                                                 const FileWriteStep& write = {});

// The folder of `path` made private as above, then writePrivateFile. Empty on
// success, else why not.
QString writePrivateFileAndFolder(const QString& path, const QByteArray& bytes);

// Removes a file and makes the removal durable. A file already absent counts
// as removed. Empty on success, else why not.
QString removePrivateFile(const QString& path);

// The folder where the application keeps what belongs to this device beside
// its preferences (the vault's write journal); empty when a scope keeps
// nothing on the device.
struct DeviceStateFolder {
    QString path;
};

} // namespace tav
