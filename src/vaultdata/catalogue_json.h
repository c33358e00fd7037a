#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Strict readers for the catalogues shipped as JSON resources. Each throws
// CatalogueFormatError naming where the fault is ("<where>: <what>").
namespace tav::catalogue_json {

[[noreturn]] void fail(const QString& where, const QString& what);
// Fails on a member whose name is not in known.
void requireKnownKeys(const QJsonObject& object, const QSet<QString>& known, const QString& where);
// A member that must be a text that is not blank.
QString requireText(const QJsonObject& object, const QString& key, const QString& where);
// The same, absent when the member is absent.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, const QString& where);
// An integer member that fits an int, absent when the member is absent.
std::optional<int> optionalInt(const QJsonObject& object, const QString& key, const QString& where);
bool optionalBool(const QJsonObject& object, const QString& key, bool fallback, const QString& where);
// A list of texts that are not blank; with unique, no text twice.
QStringList textList(const QJsonValue& value, const QString& where, bool unique);
QJsonObject requireObject(const QJsonValue& value, const QString& where);

} // namespace tav::catalogue_json
