/*
 * Writes the JSON header that carries an encrypted export's salt, and reads the salt back out of
 * such a header. The reader turns broken JSON, a wrong member and a salt of the wrong length alike
 * into an empty result.
 */
#include "vaultdata/export/encrypted_export_header.h"

#include <nlohmann/json.hpp>

namespace tav {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kEncryptedFormat = "testavia-vault-export-encrypted";

} // namespace

QByteArray encryptedExportHeader(const QByteArray& salt)
{
    // ordered_json keeps insertion order, so reordering these lines changes the header's bytes.
    Json header = Json::object();
    header["format"] = kEncryptedFormat;
    header["version"] = 1;
    header["kdf"] = "argon2id";
    header["saltBase64"] = salt.toBase64().toStdString();
    return QByteArray::fromStdString(header.dump());
}

std::optional<QByteArray> encryptedExportSalt(const QByteArray& header)
{
    // The final false turns a syntax error into a discarded value instead of an exception, and the
    // object test rejects that too.
    const Json json = Json::parse(header.constBegin(), header.constEnd(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto is = [&json](const char* key, const Json& expected) {
        const auto it = json.find(key);
        return it != json.end() && *it == expected;
    };
    const auto salt = json.find("saltBase64");
    if (!is("format", kEncryptedFormat) || !is("version", 1) || !is("kdf", "argon2id") || salt == json.end()
        || !salt->is_string())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(salt->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kEncryptedExportSaltBytes)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace tav
