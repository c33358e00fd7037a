#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace tav::test {

// The text stored under a key in a preference file of the store's format
// ({"format":1,"values":{key:{"string":text}}}); empty when it has none.
inline QString storedPreferenceText(const QString& prefsFile, const QString& key)
{
    QFile file(prefsFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << prefsFile.toStdString();
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("values"))
        .toObject()
        .value(key)
        .toObject()
        .value(QStringLiteral("string"))
        .toString();
}

} // namespace tav::test
