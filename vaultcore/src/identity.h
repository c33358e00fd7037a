// The owner's identity, derived from the master secret (FORMATS.md,
// "Identity derivation v1"): an Ed25519 signing key, an X25519 key and an
// ML-KEM-1024 key, each from its own SHAKE256 stream of the secret.
#pragma once

#include "master_secret.h"
#include "secure_memory.h"

namespace vc::identity {

struct Identity {
  Bytes ed25519_pk;  // 32 bytes; its lower-case hex is the user id
  Bytes x25519_pk;   // 32 bytes
  Bytes mlkem_pk;    // 1568 bytes
};

struct SecretKeys {
  Bytes x25519_sk;   // 32 bytes
  Bytes mlkem_seed;  // 64 bytes (d ‖ z)
};

Identity derive(const MasterSecret &ms);
SecretKeys secret_keys(const MasterSecret &ms);
// Ed25519 signature (64 bytes) of `message` with the identity's signing key.
Bytes sign(const MasterSecret &ms, ByteView message);

}  // namespace vc::identity
