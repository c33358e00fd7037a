#pragma once

class QQmlEngine;

namespace tav {

// "image://resources/<path>" in QML: an image of the application's own
// resources (":/<path>"), decoded by the reader of the format its name ends
// with. An Image given the resource's address instead has the toolkit ask
// every installed image plugin before its built-in PNG reader, which loads
// each plugin's library (and theirs) into the process for good.
inline constexpr char kResourceImageProvider[] = "resources";

// Gives `engine` the provider above; the engine owns it.
void installResourceImages(QQmlEngine& engine);

} // namespace tav
