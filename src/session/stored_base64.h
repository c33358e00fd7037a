#pragma once

#include <QByteArray>
#include <QStringView>

namespace tav {

// The bytes of a stored base64 text: only the standard alphabet, in groups of
// four, with "=" padding at the very end only and the bits it leaves over
// zero. Anything else throws FormatException. Reads any text.
QByteArray decodeStoredBase64(QStringView text);

} // namespace tav
