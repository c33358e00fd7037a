#include "services/updater/min_supported.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tav {

namespace {

// Any single JSON value (the document reader takes only arrays and objects at
// the top level, so the body is read as the one element of an array).
std::optional<QJsonValue> parseJsonValue(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

} // namespace

MinSupported parseMinSupported(const QByteArray& body)
{
    const auto value = parseJsonValue(body);
    if (!value)
        throw UpdaterException(QStringLiteral("min-supported: body is not valid JSON"));
    if (!value->isObject())
        throw UpdaterException(QStringLiteral("min-supported: expected a JSON object"));
    const QJsonObject object = value->toObject();
    const QJsonValue minVersion = object.value(QLatin1String("min_version"));
    if (!minVersion.isString() || minVersion.toString().isEmpty())
        throw UpdaterException(QStringLiteral("min-supported: missing \"min_version\""));
    MinSupported result;
    try {
        result.minVersion = parseVersionLenient(minVersion.toString());
    } catch (const VersionFormatException&) {
        throw UpdaterException(QStringLiteral("min-supported: \"%1\" is not a valid semver").arg(minVersion.toString()));
    }
    const QJsonValue message = object.value(QLatin1String("message"));
    if (message.isString())
        result.message = message.toString();
    return result;
}

} // namespace tav
