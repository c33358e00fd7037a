#pragma once

#include "bindings/core_types.h"

#include <QByteArray>

#include <memory>

namespace tav {

// The owner's key set as the unlocked session carries it: the two public keys
// that seal, and the matching secret keys that open (held in the wiping
// SecretKeys, so they are wiped when the last holder lets go). A key set with
// empty secret keys can seal but not open: every open fails with CryptoError.
struct OwnerKeyMaterial {
    QByteArray x25519Pk;
    QByteArray mlkemPk;
    SecretKeys secret; // x25519Sk and mlkemSk (the ML-KEM key in its seed form)

    const QByteArray& x25519Sk() const { return secret.x25519Sk; }
    const QByteArray& mlkemSk() const { return secret.mlkemSk; }
};

// Shared, never changed after it is made: the session, the repository and the
// attachment pipeline each hold it for as long as they live.
using OwnerKeys = std::shared_ptr<const OwnerKeyMaterial>;

} // namespace tav
