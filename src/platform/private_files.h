#pragma once

#include <QByteArray>
#include <QString>

namespace tav {

// Files that hold what belongs to the person using this device: readable and
// writable by their account only.

// Creates the folder and any missing parent with mode 0700, and narrows an
// existing one to 0700. Empty on success, else why not.
QString makePrivateFolder(const QString& folder);

// Replaces the file at path with bytes, mode 0600, in a private folder made as
// above: written to a temporary file beside it, synced, renamed over it and
// the folder synced, so a crash leaves the old file or the new one. Empty on
// success, else why not.
QString writePrivateFile(const QString& path, const QByteArray& bytes);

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
