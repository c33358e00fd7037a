#pragma once

#include "core/tav_exception.h"

#include <QByteArray>
#include <QString>

namespace tav {

// The device key could not be read or made.
using DeviceKeyException = NamedException<"DeviceKeyException">;

// The key this device seals with the values that must be read while no owner
// is signed in: 32 random bytes in the file "device.key" of the app's private
// folder, kept out of the preference file. Made on first use: the folder is
// made (or narrowed) to 0700 and the file is written 0600, atomically, so a
// run killed halfway leaves no key or the whole key. Anyone who can read the
// file can open those values: it guards them against a copy of the
// preference file alone, not against the device's owner account.
class DeviceKeyFile {
public:
    static constexpr int keySize = 32;

    // The folder is where the key lives; tests give a temporary one.
    explicit DeviceKeyFile(QString folder);

    QString path() const;
    // The key, read once and then held; made when the file does not exist.
    // Throws DeviceKeyException when the file cannot be read or written, or
    // does not hold exactly keySize bytes (it is then left as it is).
    QByteArray key();

private:
    QString m_folder;
    QByteArray m_key;
};

} // namespace tav
