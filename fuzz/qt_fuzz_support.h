// What the fuzz targets of Qt code share.
#pragma once

#include "fuzz_support.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tav::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The readers log what they refuse ("[prefs] ..."); one line per input would
// bury libFuzzer's own output.
inline const bool kQtMessagesDropped = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
}();

} // namespace tav::fuzz
