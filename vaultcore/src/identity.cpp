/*
 * Derives three key pairs from one master secret and signs with the Ed25519 one. Each key has its
 * own label, which derive_seed() hashes together with the secret, so the same secret gives the
 * same keys on every call. derive() returns just the public halves, secret_keys() returns the
 * private inputs for X25519 and ML-KEM, and sign() rebuilds the signing key each time.
 */
#include "identity.h"

#include <string_view>

#include "hash.h"
#include "mlkem.h"
#include "primitives.h"

namespace vc::identity {
namespace {

constexpr std::string_view kEd25519Label = "testavia.identity.v1.ed25519";
constexpr std::string_view kX25519Label = "testavia.identity.v1.x25519";
constexpr std::string_view kMlkemLabel = "testavia.identity.v1.mlkem1024";

// SHAKE256(len(label) ‖ label ‖ master secret), out.size() bytes.
void derive_seed(const MasterSecret &ms, std::string_view label, MutableByteView out) {
  // Labels must stay under 256 bytes to fit this one-byte prefix; the Ed25519 label gives 28.
  const auto len = static_cast<std::uint8_t>(label.size());
  auto r = ms.read();
  hash::shake256({ByteView(&len, 1), as_bytes(label), r.bytes()}, out);
}

}  // namespace

SecretKeys secret_keys(const MasterSecret &ms) {
  SecretKeys k{Bytes(x25519::kKeyBytes), Bytes(mlkem1024::kSeedBytes)};
  derive_seed(ms, kX25519Label, k.x25519_sk);
  derive_seed(ms, kMlkemLabel, k.mlkem_seed);
  return k;
}

Identity derive(const MasterSecret &ms) {
  Identity id{Bytes(ed25519::kPublicKeyBytes), Bytes(x25519::kKeyBytes),
              Bytes(mlkem1024::kPublicKeyBytes)};
  Bytes seed(ed25519::kSeedBytes), sk(ed25519::kSecretKeyBytes);
  derive_seed(ms, kEd25519Label, seed);
  ed25519::keypair_from_seed(seed.data(), id.ed25519_pk.data(), sk.data());
  // Going through secret_keys() keeps the published keys matched to the secrets it hands out.
  const SecretKeys k = secret_keys(ms);
  x25519::public_key(k.x25519_sk.data(), id.x25519_pk.data());
  mlkem1024::public_key_from_seed(k.mlkem_seed.data(), id.mlkem_pk.data());
  return id;
}

Bytes sign(const MasterSecret &ms, ByteView message) {
  Bytes seed(ed25519::kSeedBytes), sk(ed25519::kSecretKeyBytes), pk(ed25519::kPublicKeyBytes);
  derive_seed(ms, kEd25519Label, seed);
  ed25519::keypair_from_seed(seed.data(), pk.data(), sk.data());
  Bytes sig(ed25519::kSignatureBytes);
  ed25519::sign(sk.data(), message, sig.data());
  return sig;
}

}  // namespace vc::identity
