#pragma once

#include "app/app_scope.h"
#include "app/device_value_sealer.h"
#include "bindings/core_startup.h"
#include "platform/device_key.h"
#include "support/sync_wait.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tav {

// For a tool that reads a preference file the application wrote: gives the
// options the sealer of the device key that lies beside the file (bound
// through the native core, which the options then hold too unless they hold
// one already), so values the
// application sealed open. False when there is no key file there; throws when
// the core cannot be bound.
inline bool useDeviceKeyBeside(const QString& prefsFile, AppScopeOptions& options)
{
    const QString keyFolder = QFileInfo(prefsFile).absolutePath();
    if (!QFile::exists(DeviceKeyFile(keyFolder).path()))
        return false;
    if (!options.coreLib)
        options.coreLib = syncWait(bindNativeCore());
    options.deviceSealer = makeDeviceValueSealer(*options.coreLib, keyFolder);
    return true;
}

} // namespace tav
