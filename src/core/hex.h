#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace tav {

// "0x" and two lower-case hexadecimal digits per byte ("0x" alone for none):
// how byte strings travel to the services.
QString hexWithPrefix(const QByteArray& bytes);

// A byte string as the services write it, read leniently: an optional leading
// "0x", two hexadecimal digits per byte in either case, a last odd digit
// ignored. Nothing when a pair is not hexadecimal; `badAt` then holds the
// pair's offset in the digits.
std::optional<QByteArray> lenientHexBytes(QStringView text, qsizetype* badAt = nullptr);

// The same, throwing E("not a hexadecimal byte at <offset>") for a pair that
// is not hexadecimal: how each service's reader names its own failure.
template <class E>
QByteArray lenientHexBytesOrThrow(QStringView text)
{
    qsizetype badAt = 0;
    std::optional<QByteArray> bytes = lenientHexBytes(text, &badAt);
    if (!bytes)
        throw E(QStringLiteral("not a hexadecimal byte at %1").arg(badAt));
    return *std::move(bytes);
}

} // namespace tav
