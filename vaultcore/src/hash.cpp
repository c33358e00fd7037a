#include "hash.h"

#include <openssl/evp.h>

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

void fixed(const EVP_MD *md, std::initializer_list<ByteView> parts, std::uint8_t *out) {
  EVP_MD_CTX *ctx = thread_ctx();
  absorb(ctx, md, parts);
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx, out, &len) != 1) throw std::runtime_error("digest final failed");
}

void xof(const EVP_MD *md, std::initializer_list<ByteView> parts, MutableByteView out) {
  EVP_MD_CTX *ctx = thread_ctx();
  absorb(ctx, md, parts);
  if (EVP_DigestFinalXOF(ctx, out.data(), out.size()) != 1)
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

void pbkdf2_hmac_sha256(ByteView password, ByteView salt, std::uint32_t iterations,
                        MutableByteView out) {
  crypto_init();
  static const unsigned char empty = 0;
  const char *pw = password.empty() ? reinterpret_cast<const char *>(&empty)
                                    : reinterpret_cast<const char *>(password.data());
  const unsigned char *s = salt.empty() ? &empty : salt.data();
  if (PKCS5_PBKDF2_HMAC(pw, static_cast<int>(password.size()), s, static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()),
                        out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
}

}  // namespace vc::hash
