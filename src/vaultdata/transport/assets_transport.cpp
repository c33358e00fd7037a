/*
 * Converts asset descriptors, listings and upload settings between JSON and structs. Each decoder
 * first parses the bytes without JSON exceptions, then checks the kind of each member it reads, so
 * bad input surfaces as AssetsDecodeException. Single descriptors and listings share
 * descriptorOf(), which keeps their rules for required and optional members the same. Binary
 * members travel as prefixed hexadecimal and are read back through the lenient reader.
 */
#include "vaultdata/transport/assets_transport.h"

#include "core/hex.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

// The what argument only names the input in the error message.
Json parseJson(const QByteArray& bytes, const char* what)
{
    Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        throw AssetsDecodeException(QStringLiteral("%1 is not JSON").arg(QLatin1String(what)));
    return json;
}

QString requiredString(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw AssetsDecodeException(QStringLiteral("descriptor \"%1\" is missing or not a string").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// A member that may be missing or null; otherwise it must have the given kind.
const Json* optionalMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // Null is treated like a missing member, so the callers below need to test only for a null
    // pointer. The pointer leads into the object and is good only as long as that object is.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The fallback stands in only for a missing or null member; a value of another kind throws rather
// than being replaced.
QString optionalString(const Json& object, const char* key, const QString& fallback)
{
    const Json* value = optionalMember(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw AssetsDecodeException(QStringLiteral("descriptor \"%1\" is not a string").arg(QLatin1String(key)));
    return QString::fromStdString(value->get<std::string>());
}

bool optionalFlag(const Json& object, const char* key)
{
    const Json* value = optionalMember(object, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw AssetsDecodeException(QStringLiteral("descriptor \"%1\" is not a boolean").arg(QLatin1String(key)));
    return value->get<bool>();
}

// Drops the fraction towards zero: 1536.9 gives 1536 and -1.5 gives -1. A value that does not fit
// is refused, not wrapped.
std::int64_t truncatedInteger(const Json& value, const QString& what)
{
    if (value.is_number_integer()) {
        // is_number_integer() also holds for unsigned numbers, and those above the signed maximum
        // would come out negative without this test.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            throw AssetsDecodeException(what + QStringLiteral(" is out of range"));
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // The bounds lie slightly inside the signed 64-bit range, which ends near 9.223e18,
        // because casting a double beyond that range is undefined.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            throw AssetsDecodeException(what + QStringLiteral(" is out of range"));
        return std::int64_t(d);
    }
    throw AssetsDecodeException(what + QStringLiteral(" is not a number"));
}

AssetDescriptor descriptorOf(const Json& object)
{
    if (!object.is_object())
        throw AssetsDecodeException(QStringLiteral("descriptor is not a JSON object"));
    AssetDescriptor d;
    d.id = requiredString(object, "id");
    d.owner = requiredString(object, "owner");
    d.keyPub = requiredString(object, "key_pub");
    d.key = bytesFromLenientHex(requiredString(object, "key"));
    // These three fallbacks match the default values of AssetDescriptor; change them together.
    d.parent = optionalString(object, "parent", kRootAssetParent);
    d.type = optionalString(object, "type", QStringLiteral("FILE"));
    d.usage = optionalString(object, "usage", QStringLiteral("INHERITANCE"));
    d.metadata = bytesFromLenientHex(optionalString(object, "metadata", QString()));
    // A missing size leaves the struct's default of 0.
    if (const Json* size = optionalMember(object, "size"))
        d.size = truncatedInteger(*size, QStringLiteral("descriptor \"size\""));
    d.restrictedPostDeath = optionalFlag(object, "restricted_post_death");
    d.destroyOnDeath = optionalFlag(object, "destroy_on_death");
    return d;
}

} // namespace

QByteArray bytesFromLenientHex(QStringView text) { return lenientHexBytesOrThrow<AssetsDecodeException>(text); }

QByteArray encodeAssetDescriptor(const AssetDescriptor& d)
{
    // Starts as null and becomes an object with the first assignment. The type keeps insertion
    // order, so the order of these lines is the order sent.
    Json json;
    json["id"] = d.id.toStdString();
    json["key"] = hexWithPrefix(d.key).toStdString();
    json["key_pub"] = d.keyPub.toStdString();
    json["owner"] = d.owner.toStdString();
    json["type"] = d.type.toStdString();
    json["parent"] = d.parent.toStdString();
    json["restricted_post_death"] = d.restrictedPostDeath;
    json["destroy_on_death"] = d.destroyOnDeath;
    json["usage"] = d.usage.toStdString();
    json["metadata"] = hexWithPrefix(d.metadata).toStdString();
    json["size"] = d.size;
    return QByteArray::fromStdString(json.dump());
}

AssetDescriptor decodeAssetDescriptor(const QByteArray& jsonObject)
{
    return descriptorOf(parseJson(jsonObject, "descriptor"));
}

QList<AssetDescriptor> decodeAssetListing(const QByteArray& json)
{
    const Json listing = parseJson(json, "listing");
    if (!listing.is_array())
        throw AssetsDecodeException(QStringLiteral("listing is not a JSON array"));
    QList<AssetDescriptor> descriptors;
    descriptors.reserve(qsizetype(listing.size()));
    // One bad element throws and fails the whole listing; no partial list is returned.
    for (const Json& element : listing)
        descriptors.append(descriptorOf(element));
    return descriptors;
}

UploadSettings decodeUploadSettings(const QByteArray& json)
{
    const Json object = parseJson(json, "settings");
    if (!object.is_object())
        throw AssetsDecodeException(QStringLiteral("settings are not a JSON object"));
    UploadSettings settings;
    // Pairs each key with the struct member it fills, so both settings go through the same checks.
    for (const auto& [key, field] : {std::pair{"chunk_size", &settings.chunkSize}, std::pair{"part_size", &settings.partSize}}) {
        // Unlike the optional descriptor members, a setting has no default: a missing key throws
        // here, and null throws in truncatedInteger() as not a number.
        const auto it = object.find(key);
        if (it == object.end())
            throw AssetsDecodeException(QStringLiteral("settings \"%1\" is missing").arg(QLatin1String(key)));
        *field = truncatedInteger(*it, QStringLiteral("settings \"%1\"").arg(QLatin1String(key)));
    }
    return settings;
}

bool AssetsTransportException::isQuotaExceeded() const
{
    // An empty status equals no number, so an exception without one is judged by its message
    // alone. HttpAssetsTransport puts the answer's body into the message, which is how the
    // service's own error text gets here.
    return m_statusCode == 413 || m_statusCode == 507 || message().contains(QLatin1String("InsufficientStorage"));
}

} // namespace tav
