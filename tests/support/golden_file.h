#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tav::test {

// The bytes of the golden file dir/name; with TAV_UPDATE_GOLDEN set, the
// actual bytes are written there first.
inline QByteArray goldenFile(const QString& dir, const QString& name, const QByteArray& actual)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("TAV_UPDATE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing golden file)");
}

} // namespace tav::test
