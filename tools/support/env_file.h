#pragma once

#include <QFile>
#include <QHash>
#include <QString>

namespace tav {

// The assignments of an env file that the local services write
// (NAME=value or NAME='value' with '\'' for a quote inside, one a line;
// comments start with "#"). Empty when the file cannot be read.
inline QHash<QString, QString> readEnvFile(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'#') || eq < 0)
            continue;
        QString value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
        values.insert(line.left(eq), value);
    }
    return values;
}

} // namespace tav
