#pragma once

#include <QStringList>

class QQmlEngine;

namespace tav {

// "image://resources/<path>" in QML: an image of the application's own
// resources (":/<path>"), decoded by the reader of the format its name ends
// with. An Image given the resource's address instead has the toolkit ask
// every installed image plugin before its built-in PNG reader, which loads
// each plugin's library (and theirs) into the process for good.
inline constexpr char kResourceImageProvider[] = "resources";

// The product's logo among the resources (what TavLogo shows).
inline constexpr char kLogoImage[] = "assets/brand/logo-transparent.png";

// Gives `engine` the provider above; the engine owns it.
void installResourceImages(QQmlEngine& engine);

// Decodes the resource images at `paths` (as the provider names them) at
// their own size, on the calling thread, for the provider to hand out once
// each instead of decoding them when first shown: start-up has a worker do it
// for the images its first pages show. Any thread.
void prefetchResourceImages(const QStringList& paths);

// The images the start pages show (the logo).
QStringList startResourceImages();

// Forgets the images decoded ahead that nothing took.
void dropPrefetchedResourceImages();

} // namespace tav
