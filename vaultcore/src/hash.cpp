#include "hash.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vc::hash {
namespace {

struct CtxFree {
  void operator()(EVP_MD_CTX *c) const noexcept { EVP_MD_CTX_free(c); }
};

EVP_MD *fetch(const char *name) {
  EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
  if (md == nullptr) throw std::runtime_error(std::string("OpenSSL lacks ") + name);
  return md;
}

// Fetched once per process (explicit fetches avoid a lookup per call) and
// kept to the end of the process, so late worker threads never see them freed.
const EVP_MD *sha3_256_md() {
  static EVP_MD *const md = fetch("SHA3-256");
  return md;
}
const EVP_MD *sha3_512_md() {
  static EVP_MD *const md = fetch("SHA3-512");
  return md;
}
const EVP_MD *shake128_md() {
  static EVP_MD *const md = fetch("SHAKE128");
  return md;
}
const EVP_MD *shake256_md() {
  static EVP_MD *const md = fetch("SHAKE256");
  return md;
}

// One reusable context per thread: the hot paths (ML-KEM) hash dozens of
// times per operation.
EVP_MD_CTX *new_ctx() {
  crypto_init();
  return EVP_MD_CTX_new();
}

EVP_MD_CTX *thread_ctx() {
  thread_local std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(new_ctx());
  if (!ctx) throw std::bad_alloc();
  return ctx.get();
}

void absorb(EVP_MD_CTX *ctx, const EVP_MD *md, std::initializer_list<ByteView> parts) {
  if (EVP_DigestInit_ex2(ctx, md, nullptr) != 1) throw std::runtime_error("digest init failed");
  for (ByteView p : parts) {
    if (!p.empty() && EVP_DigestUpdate(ctx, p.data(), p.size()) != 1)
      throw std::runtime_error("digest update failed");
  }
}

// The thread's context for one hash. After the final step the context still
// holds the sponge state, which is the output (a derived seed, a KEK), and
// the last input block (a shared secret, the master secret): resetting it
// has OpenSSL wipe and free that state, on every way out.
class Use {
 public:
  Use() : ctx_(thread_ctx()) {}
  ~Use() { EVP_MD_CTX_reset(ctx_); }
  Use(const Use &) = delete;
  Use &operator=(const Use &) = delete;
  EVP_MD_CTX *get() const noexcept { return ctx_; }

 private:
  EVP_MD_CTX *ctx_;
};

void fixed(const EVP_MD *md, std::initializer_list<ByteView> parts, std::uint8_t *out) {
  const Use ctx;
  absorb(ctx.get(), md, parts);
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), out, &len) != 1) throw std::runtime_error("digest final failed");
}

void xof(const EVP_MD *md, std::initializer_list<ByteView> parts, MutableByteView out) {
  const Use ctx;
  absorb(ctx.get(), md, parts);
  if (EVP_DigestFinalXOF(ctx.get(), out.data(), out.size()) != 1)
    throw std::runtime_error("xof final failed");
}

}  // namespace

void sha3_256(std::initializer_list<ByteView> parts, std::uint8_t out[32]) {
  fixed(sha3_256_md(), parts, out);
}
void sha3_512(std::initializer_list<ByteView> parts, std::uint8_t out[64]) {
  fixed(sha3_512_md(), parts, out);
}
void shake128(std::initializer_list<ByteView> parts, MutableByteView out) {
  xof(shake128_md(), parts, out);
}
void shake256(std::initializer_list<ByteView> parts, MutableByteView out) {
  xof(shake256_md(), parts, out);
}

// PBKDF2 (RFC 8018) over libsodium's HMAC-SHA-256, with every state in this
// frame and wiped: the salt of a SLIP-39 round holds half of the (encrypted)
// secret, and OpenSSL's PBKDF2 frees its copy of the salt without wiping it.
void pbkdf2_hmac_sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                        MutableByteView out) {
  crypto_init();
  if (iterations == 0) throw std::invalid_argument("PBKDF2 needs at least one iteration");
  struct State {
    crypto_auth_hmacsha256_state keyed, mac;
    std::uint8_t u[crypto_auth_hmacsha256_BYTES], t[crypto_auth_hmacsha256_BYTES];
  };
  Wiped<State> s;
  crypto_auth_hmacsha256_init(&s.value.keyed, password.data(), password.size());
  std::size_t done = 0;
  for (std::uint32_t block = 1; done < out.size(); ++block) {
    const std::uint8_t index[4] = {static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
                                   static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
    s.value.mac = s.value.keyed;
    crypto_auth_hmacsha256_update(&s.value.mac, salt.data(), salt.size());
    crypto_auth_hmacsha256_update(&s.value.mac, index, sizeof index);
    crypto_auth_hmacsha256_final(&s.value.mac, s.value.u);
    std::memcpy(s.value.t, s.value.u, sizeof s.value.t);
    for (std::uint32_t i = 1; i < iterations; ++i) {
      s.value.mac = s.value.keyed;
      crypto_auth_hmacsha256_update(&s.value.mac, s.value.u, sizeof s.value.u);
      crypto_auth_hmacsha256_final(&s.value.mac, s.value.u);
      for (std::size_t k = 0; k < sizeof s.value.t; ++k) s.value.t[k] ^= s.value.u[k];
    }
    const std::size_t n = std::min(out.size() - done, sizeof s.value.t);
    std::memcpy(out.data() + done, s.value.t, n);
    done += n;
  }
}

}  // namespace vc::hash
