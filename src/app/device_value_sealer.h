#pragma once

#include "prefs/sealed_value.h"

#include <QString>

#include <memory>

namespace tav {

class CoreLib;

// Seals with the device key of keyFolder (DeviceKeyFile) through the native
// core's AEAD. The key is read, or made, on the first seal or open.
std::shared_ptr<ValueSealer> makeDeviceValueSealer(CoreLib& core, QString keyFolder);

} // namespace tav
