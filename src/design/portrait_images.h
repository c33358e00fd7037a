#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QQmlEngine;

namespace tav {

class HttpClientFactory;

// "image://portraits/<corner>/<address>" in QML: a picture from the network,
// scaled to cover the requested square, cropped to it and clipped to rounded
// corners of <corner> thousandths of its side; <address> is the picture's
// address, percent-encoded. Only https addresses are fetched, over a client of
// the factory (its trust, no TLS error ignored, redirects within the origin
// only), without cookies, and a body past maxBodyBytes is abandoned. Any
// refusal or failure leaves the image in error, without a message.
inline constexpr char kPortraitImageProvider[] = "portraits";

struct PortraitImageOptions {
    std::int64_t maxBodyBytes = 2 * 1024 * 1024;
    // A picture declaring more pixels than this is not decoded.
    std::int64_t maxSourcePixels = 4096 * 4096;
    // The largest side handed out, whatever was asked.
    int maxSide = 1024;
};

// The parts of a provider id; none when it does not read.
struct PortraitRequest {
    QString address;
    int cornerPerMille = 0;
};
std::optional<PortraitRequest> readPortraitId(const QString& id);

// Decodes a picture into a square of `side` pixels (its own size, bounded by
// maxSide, when side is 0): scaled to cover, centred, clipped to the corners.
// A null image when the bytes do not read or declare too many pixels.
QImage decodePortrait(const QByteArray& bytes, int side, int cornerPerMille, const PortraitImageOptions& options);

// Gives `engine` the provider over `http`; the engine owns it.
void installPortraitImages(QQmlEngine& engine, std::shared_ptr<HttpClientFactory> http,
                           PortraitImageOptions options = {});

} // namespace tav
