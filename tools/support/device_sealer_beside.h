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

// For a tool that reads a preference file the application wrote: the sealer
// of the device key that lies beside the file, bound through the native core
// (bound into core unless it holds one already), so values the application
// sealed open. Null when there is no key file there; throws when the core
// cannot be bound.
inline std::shared_ptr<ValueSealer> deviceSealerBeside(const QString& prefsFile, std::shared_ptr<CoreLib>& core)
{
    const QString keyFolder = QFileInfo(prefsFile).absolutePath();
    if (!QFile::exists(DeviceKeyFile(keyFolder).path()))
        return nullptr;
    if (!core)
        core = syncWait(bindNativeCore());
    return makeDeviceValueSealer(*core, keyFolder);
}

// The same, given to the options of an application scope. False when there is
// no key file beside the file.
inline bool useDeviceKeyBeside(const QString& prefsFile, AppScopeOptions& options)
{
    options.deviceSealer = deviceSealerBeside(prefsFile, options.coreLib);
    return options.deviceSealer != nullptr;
}

} // namespace tav
