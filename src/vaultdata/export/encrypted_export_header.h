#pragma once

#include <QByteArray>

#include <optional>

namespace tav {

// The size of the Argon2id salt an encrypted export's header names.
inline constexpr int kEncryptedExportSaltBytes = 16;

// The header of an encrypted export, the envelope's associated data: the
// compact JSON object {"format":"testavia-vault-export-encrypted",
// "version":1,"kdf":"argon2id","saltBase64":"…"} in that order.
QByteArray encryptedExportHeader(const QByteArray& salt);

// The salt a header names, when it is such an object: that format, version 1,
// "argon2id" and a salt of kEncryptedExportSaltBytes in strict Base64. Other
// members are allowed; any other header gives nothing.
std::optional<QByteArray> encryptedExportSalt(const QByteArray& header);

} // namespace tav
