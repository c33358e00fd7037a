#pragma once

// What the inheritance service's providers use inside, open to tests.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tav::detail {

// The owner's Ed25519 public key from a user id: hexadecimal digits of either
// case, two per byte, after an optional "0x". None when nothing is left, the
// count of digits is odd or a pair is not hexadecimal. The number of bytes is
// not checked.
std::optional<QByteArray> userIdToEd25519Pub(const QString& userId);

} // namespace tav::detail
