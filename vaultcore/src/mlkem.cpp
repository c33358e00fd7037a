// ML-KEM-1024 from FIPS 203. The polynomial arithmetic uses the usual
// Montgomery/Barrett representation (coefficients as signed 16-bit values);
// the NTT twiddle factors are computed at compile time from ζ = 17.
#include "mlkem.h"

#include <array>
#include <cstring>
#include <vector>

#include "errors.h"
#include "hash.h"
#include "primitives.h"

namespace vc::mlkem1024 {
namespace {

constexpr int kK = 4;
constexpr int kN = 256;
constexpr int16_t kQ = 3329;
constexpr int kDu = 11;
constexpr int kDv = 5;
constexpr std::size_t kPolyBytes = 384;
constexpr std::size_t kPolyVecBytes = kK * kPolyBytes;                    // 1536
constexpr std::size_t kPolyVecCompressedBytes = kK * kN * kDu / 8;       // 1408
constexpr std::size_t kPolyCompressedBytes = kN * kDv / 8;               // 160
// These tie the sizes here to the header's: 1536 + 32 = 1568 for the public key, 1408 + 160 = 1568
// for the ciphertext and 1536 + 1568 + 64 = 3168 for the secret key.
static_assert(kPolyVecBytes + 32 == kPublicKeyBytes);
static_assert(kPolyVecCompressedBytes + kPolyCompressedBytes == kCiphertextBytes);
static_assert(kPolyVecBytes + kPublicKeyBytes + 32 + 32 == kSecretKeyBytes);

struct Poly {
  int16_t c[kN];
};
struct PolyVec {
  Poly v[kK];
};

template <class T>
void wipe(T &x) noexcept {
  secure_zero(&x, sizeof(T));
}

// --- modular arithmetic ---------------------------------------------------

constexpr int16_t kQinv = -3327;  // q^-1 mod 2^16

// a·2^-16 mod q, for |a| < q·2^15; result in (-q, q).
int16_t montgomery_reduce(int32_t a) {
  // t is chosen so that a - t·q is divisible by 2^16, which makes the shift exact. For a = 1, t is
  // -3327 and the result is 11075584 / 65536 = 169.
  const auto t = static_cast<int16_t>(static_cast<int16_t>(a) * kQinv);
  return static_cast<int16_t>((a - static_cast<int32_t>(t) * kQ) >> 16);
}

// Centered representative of a mod q.
int16_t barrett_reduce(int16_t a) {
  // v is 2^26 / q rounded, 20159, so t is a / q rounded to the nearest integer and the result lies
  // in [-1664, 1664]: 1664 stays, 1665 becomes -1664.
  constexpr int32_t v = ((1 << 26) + kQ / 2) / kQ;
  const auto t = static_cast<int16_t>((v * a + (1 << 25)) >> 26);
  return static_cast<int16_t>(a - t * kQ);
}

// The product comes out with an extra factor 2^-16, which cancels when one operand is in
// Montgomery form, as the zetas are.
int16_t fqmul(int16_t a, int16_t b) { return montgomery_reduce(static_cast<int32_t>(a) * b); }

constexpr int64_t pow_mod(int64_t b, int e) {
  int64_t r = 1;
  for (int i = 0; i < e; ++i) r = r * b % kQ;
  return r;
}

// ζ^BitRev7(i) in Montgomery form (·2^16), centered.
constexpr std::array<int16_t, 128> make_zetas() {
  std::array<int16_t, 128> z{};
  for (int i = 0; i < 128; ++i) {
    int br = 0;
    for (int b = 0; b < 7; ++b)
      if ((i >> b) & 1) br |= 1 << (6 - b);
    int64_t v = (int64_t{1} << 16) % kQ * pow_mod(17, br) % kQ;
    if (v > kQ / 2) v -= kQ;
    z[static_cast<std::size_t>(i)] = static_cast<int16_t>(v);
  }
  return z;
}
constexpr std::array<int16_t, 128> kZetas = make_zetas();
static_assert(kZetas[0] == -1044 && kZetas[1] == -758 && kZetas[127] == 1628);

// Seven in-place layers use zetas 1 to 127 in order and stop at 128 pairs, not at single
// coefficients. Nothing is reduced in between: each layer adds less than q, so input below q in
// magnitude stays under 8q = 26632 and fits int16_t.
void ntt(int16_t r[kN]) {
  unsigned k = 1;
  for (unsigned len = 128; len >= 2; len >>= 1) {
    for (unsigned start = 0; start < kN; start += 2 * len) {
      const int16_t zeta = kZetas[k++];
      for (unsigned j = start; j < start + len; ++j) {
        const int16_t t = fqmul(zeta, r[j + len]);
        r[j + len] = static_cast<int16_t>(r[j] - t);
        r[j] = static_cast<int16_t>(r[j] + t);
      }
    }
  }
}

// Inverse NTT, multiplying by the Montgomery factor 2^16 on the way out.
void invntt(int16_t r[kN]) {
  constexpr int16_t f = 1441;  // 2^32 / 128 mod q
  // The zetas are walked backwards. Within a layer the mirrored zeta is the negated inverse of the
  // one ntt() used, which is why the difference below is r[j + len] - t and not the reverse.
  unsigned k = 127;
  for (unsigned len = 2; len <= 128; len <<= 1) {
    for (unsigned start = 0; start < kN; start += 2 * len) {
      const int16_t zeta = kZetas[k--];
      for (unsigned j = start; j < start + len; ++j) {
        const int16_t t = r[j];
        r[j] = barrett_reduce(static_cast<int16_t>(t + r[j + len]));
        r[j + len] = static_cast<int16_t>(r[j + len] - t);
        r[j + len] = fqmul(zeta, r[j + len]);
      }
    }
  }
  // f divides out the 128 that the seven layers build up and leaves one factor 2^16, which cancels
  // the 2^-16 from basemul().
  for (unsigned j = 0; j < kN; ++j) r[j] = fqmul(r[j], f);
}

// Multiplies two linear polynomials modulo X^2 - zeta, with an extra 2^-16 in the result. r must
// not overlap a or b, since r[0] is written before a[0] and b[0] are read.
void basemul(int16_t r[2], const int16_t a[2], const int16_t b[2], int16_t zeta) {
  r[0] = fqmul(a[1], b[1]);
  r[0] = fqmul(r[0], zeta);
  r[0] = static_cast<int16_t>(r[0] + fqmul(a[0], b[0]));
  r[1] = fqmul(a[0], b[1]);
  r[1] = static_cast<int16_t>(r[1] + fqmul(a[1], b[0]));
}

// --- polynomials --------------------------------------------------------

void poly_reduce(Poly &r) {
  for (auto &x : r.c) x = barrett_reduce(x);
}
void poly_add(Poly &r, const Poly &a, const Poly &b) {
  for (int i = 0; i < kN; ++i) r.c[i] = static_cast<int16_t>(a.c[i] + b.c[i]);
}
void poly_sub(Poly &r, const Poly &a, const Poly &b) {
  for (int i = 0; i < kN; ++i) r.c[i] = static_cast<int16_t>(a.c[i] - b.c[i]);
}
void poly_ntt(Poly &r) {
  ntt(r.c);
  poly_reduce(r);
}
// Multiplies by 2^16: f is 2^32 mod q = 1353, and the reduction takes one 2^16 off again. Key
// generation needs this because its product stays in the NTT domain and never passes through
// invntt().
void poly_tomont(Poly &r) {
  constexpr int16_t f = static_cast<int16_t>((uint64_t{1} << 32) % kQ);
  for (auto &x : r.c) x = montgomery_reduce(static_cast<int32_t>(x) * f);
}
void poly_basemul_montgomery(Poly &r, const Poly &a, const Poly &b) {
  // Each zeta serves two neighbouring pairs, the second with its sign flipped, so zetas 64 to 127
  // cover all 128 pairs.
  for (int i = 0; i < kN / 4; ++i) {
    const int16_t z = kZetas[static_cast<std::size_t>(64 + i)];
    basemul(&r.c[4 * i], &a.c[4 * i], &b.c[4 * i], z);
    basemul(&r.c[4 * i + 2], &a.c[4 * i + 2], &b.c[4 * i + 2], static_cast<int16_t>(-z));
  }
}

void polyvec_ntt(PolyVec &v) {
  for (auto &p : v.v) poly_ntt(p);
}
void polyvec_invntt_tomont(PolyVec &v) {
  for (auto &p : v.v) invntt(p.c);
}
void polyvec_reduce(PolyVec &v) {
  for (auto &p : v.v) poly_reduce(p);
}
void polyvec_add(PolyVec &r, const PolyVec &a, const PolyVec &b) {
  for (int i = 0; i < kK; ++i) poly_add(r.v[i], a.v[i], b.v[i]);
}
// The first product fills r and the others are added to it. A product's coefficients are below 2q
// in magnitude, so the sum of four stays under 8q = 26632 and one reduction at the end is enough.
void polyvec_basemul_acc_montgomery(Poly &r, const PolyVec &a, const PolyVec &b) {
  Poly t;
  poly_basemul_montgomery(r, a.v[0], b.v[0]);
  for (int i = 1; i < kK; ++i) {
    poly_basemul_montgomery(t, a.v[i], b.v[i]);
    poly_add(r, r, t);
  }
  poly_reduce(r);
  wipe(t);
}

// --- encodings ----------------------------------------------------------

// Canonical representative in [0, q) of a centered coefficient.
uint32_t canonical(int16_t x) { return static_cast<uint32_t>(x + ((x >> 15) & kQ)); }

// floor(a / q) for a < 2^23, by multiplication (no data-dependent division).
constexpr uint64_t kDivM = (uint64_t{1} << 40) / kQ + 1;
// The largest argument comes from compress() with d = 11: 3328·2048 + 1664 = 6817408, below 2^23.
uint32_t div_q(uint32_t a) { return static_cast<uint32_t>((a * kDivM) >> 40); }

// Rounds x·2^d / q to the nearest integer, then wraps modulo 2^d. With d = 1, 833 to 2496 give 1,
// while 2497 rounds to 2, which the mask turns into 0.
uint16_t compress(uint32_t x, int d) {  // Compress_d of x in [0, q)
  return static_cast<uint16_t>(div_q((x << d) + kQ / 2) & ((1u << d) - 1));
}
int16_t decompress(uint32_t y, int d) {  // Decompress_d
  return static_cast<int16_t>((y * kQ + (1u << (d - 1))) >> d);
}

// ByteEncode_d / ByteDecode_d: little-endian bit order.
void pack_bits(const uint16_t *v, std::size_t count, int d, uint8_t *out) {
  // Values must already fit in d bits, or they would spill into their neighbours. No final flush
  // is needed, as 256 values fill exactly 32·d bytes. With d = 12, 0xABC and 0xDEF become BC FA
  // DE.
  uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    acc |= static_cast<uint32_t>(v[i]) << bits;
    bits += d;
    while (bits >= 8) {
      *out++ = static_cast<uint8_t>(acc);
      acc >>= 8;
      bits -= 8;
    }
  }
}
void unpack_bits(const uint8_t *in, std::size_t count, int d, uint16_t *v) {
  uint32_t acc = 0;
  int bits = 0;
  const uint32_t mask = (1u << d) - 1;
  for (std::size_t i = 0; i < count; ++i) {
    while (bits < d) {
      acc |= static_cast<uint32_t>(*in++) << bits;
      bits += 8;
    }
    v[i] = static_cast<uint16_t>(acc & mask);
    acc >>= d;
    bits -= d;
  }
}

void poly_tobytes(uint8_t r[kPolyBytes], const Poly &a) {
  uint16_t t[kN];
  for (int i = 0; i < kN; ++i) t[i] = static_cast<uint16_t>(canonical(a.c[i]));
  pack_bits(t, kN, 12, r);
  wipe(t);
}
// Does not reduce, so a coefficient can be as large as 4095. encapsulate() runs
// public_key_is_valid() before a key gets here.
void poly_frombytes(Poly &r, const uint8_t a[kPolyBytes]) {
  uint16_t t[kN];
  unpack_bits(a, kN, 12, t);
  for (int i = 0; i < kN; ++i) r.c[i] = static_cast<int16_t>(t[i]);
  wipe(t);
}
void polyvec_tobytes(uint8_t *r, const PolyVec &a) {
  for (int i = 0; i < kK; ++i) poly_tobytes(r + i * kPolyBytes, a.v[i]);
}
void polyvec_frombytes(PolyVec &r, const uint8_t *a) {
  for (int i = 0; i < kK; ++i) poly_frombytes(r.v[i], a + i * kPolyBytes);
}

// Bit 1 becomes 1665, about q / 2, and bit 0 becomes 0. A mask does this so that no branch depends
// on the message.
void poly_frommsg(Poly &r, const uint8_t msg[32]) {
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 8; ++j) {
      const auto mask = static_cast<int16_t>(-static_cast<int16_t>((msg[i] >> j) & 1));
      r.c[8 * i + j] = static_cast<int16_t>(mask & ((kQ + 1) / 2));
    }
}
// Undoes poly_frommsg() in the presence of noise: a coefficient nearer to q / 2 than to 0 modulo q
// reads as 1.
void poly_tomsg(uint8_t msg[32], const Poly &a) {
  for (int i = 0; i < 32; ++i) {
    uint8_t b = 0;
    for (int j = 0; j < 8; ++j) b |= static_cast<uint8_t>(compress(canonical(a.c[8 * i + j]), 1) << j);
    msg[i] = b;
  }
}

void poly_compress(uint8_t *r, const Poly &a, int d) {
  uint16_t t[kN];
  for (int i = 0; i < kN; ++i) t[i] = compress(canonical(a.c[i]), d);
  pack_bits(t, kN, d, r);
}
void poly_decompress(Poly &r, const uint8_t *a, int d) {
  uint16_t t[kN];
  unpack_bits(a, kN, d, t);
  for (int i = 0; i < kN; ++i) r.c[i] = decompress(t[i], d);
}

// --- sampling -----------------------------------------------------------

std::size_t rej_uniform(int16_t *r, std::size_t len, const uint8_t *buf, std::size_t buflen) {
  std::size_t ctr = 0;
  // Three bytes hold two 12-bit candidates, and those of q or more are dropped to keep the result
  // uniform. Bytes 01 2D 0D give 3329, rejected, and 210, kept. The count returned is below len if
  // the buffer runs out first.
  for (std::size_t pos = 0; ctr < len && pos + 3 <= buflen; pos += 3) {
    const uint16_t d1 = static_cast<uint16_t>((buf[pos] | (buf[pos + 1] << 8)) & 0xFFF);
    const uint16_t d2 = static_cast<uint16_t>(((buf[pos + 1] >> 4) | (buf[pos + 2] << 4)) & 0xFFF);
    if (d1 < kQ) r[ctr++] = static_cast<int16_t>(d1);
    if (ctr < len && d2 < kQ) r[ctr++] = static_cast<int16_t>(d2);
  }
  return ctr;
}

// SampleNTT(ρ ‖ x ‖ y). Three SHAKE128 blocks almost always suffice; when
// not, a longer prefix of the same output stream is squeezed again.
void sample_ntt(Poly &a, const uint8_t rho[32], uint8_t x, uint8_t y) {
  uint8_t seed[34];
  std::memcpy(seed, rho, 32);
  seed[32] = x;
  seed[33] = y;
  std::array<uint8_t, 3 * 168> buf;
  hash::shake128({ByteView(seed, sizeof seed)}, buf);
  if (rej_uniform(a.c, kN, buf.data(), buf.size()) == kN) return;
  std::vector<uint8_t> more;
  for (std::size_t len = 2 * buf.size();; len *= 2) {
    // Sampling restarts at coefficient 0. Since the shorter output is a prefix of this one, the
    // coefficients accepted before come out the same.
    more.resize(len);
    hash::shake128({ByteView(seed, sizeof seed)}, more);
    if (rej_uniform(a.c, kN, more.data(), more.size()) == kN) return;
  }
}

// SamplePolyCBD_2(PRF_2(σ, nonce)).
void get_noise(Poly &r, const uint8_t sigma[32], uint8_t nonce) {
  uint8_t buf[128];
  hash::shake256({ByteView(sigma, 32), ByteView(&nonce, 1)}, buf);
  for (int i = 0; i < kN / 8; ++i) {
    const uint32_t t = static_cast<uint32_t>(buf[4 * i]) | (static_cast<uint32_t>(buf[4 * i + 1]) << 8) |
                       (static_cast<uint32_t>(buf[4 * i + 2]) << 16) |
                       (static_cast<uint32_t>(buf[4 * i + 3]) << 24);
    // After this step and the next, each 2-bit field of d counts the set bits of its pair. A
    // coefficient is one count minus the next, so it lies in -2 to 2: low bits 0111 give a = 2, b
    // = 1 and the coefficient 1.
    uint32_t d = t & 0x55555555u;
    d += (t >> 1) & 0x55555555u;
    for (int j = 0; j < 8; ++j) {
      const auto a = static_cast<int16_t>((d >> (4 * j)) & 3);
      const auto b = static_cast<int16_t>((d >> (4 * j + 2)) & 3);
      r.c[8 * i + j] = static_cast<int16_t>(a - b);
    }
  }
  wipe(buf);
}

// Â[i][j] = SampleNTT(ρ ‖ j ‖ i); the transpose when `transposed`.
void gen_matrix(PolyVec a[kK], const uint8_t rho[32], bool transposed) {
  for (int i = 0; i < kK; ++i)
    for (int j = 0; j < kK; ++j) {
      const auto bi = static_cast<uint8_t>(i), bj = static_cast<uint8_t>(j);
      if (transposed)
        sample_ntt(a[i].v[j], rho, bi, bj);
      else
        sample_ntt(a[i].v[j], rho, bj, bi);
    }
}

// --- K-PKE --------------------------------------------------------------

void pke_keygen(uint8_t ek[kPublicKeyBytes], uint8_t dk_pke[kPolyVecBytes], const uint8_t d[32]) {
  uint8_t rho_sigma[64];
  const uint8_t k = kK;
  hash::sha3_512({ByteView(d, 32), ByteView(&k, 1)}, rho_sigma);
  const uint8_t *rho = rho_sigma;
  const uint8_t *sigma = rho_sigma + 32;

  PolyVec a[kK];
  PolyVec s, e, t;
  gen_matrix(a, rho, false);
  // The nonce runs through s (0 to 3) and then e (4 to 7), so each polynomial gets its own noise.
  // This order is part of what a seed means: changing it would make existing seeds yield other
  // keys.
  uint8_t nonce = 0;
  for (auto &p : s.v) get_noise(p, sigma, nonce++);
  for (auto &p : e.v) get_noise(p, sigma, nonce++);
  polyvec_ntt(s);
  polyvec_ntt(e);
  for (int i = 0; i < kK; ++i) {
    polyvec_basemul_acc_montgomery(t.v[i], a[i], s);
    poly_tomont(t.v[i]);
  }
  polyvec_add(t, t, e);
  // Needed before encoding, because canonical() handles only values in (-q, q).
  polyvec_reduce(t);

  polyvec_tobytes(ek, t);
  std::memcpy(ek + kPolyVecBytes, rho, 32);
  polyvec_tobytes(dk_pke, s);
  wipe(s);
  wipe(e);
  wipe(rho_sigma);
}

// Computes u = Aᵀ·y + e1 and v = t·y + e2 + k, where k is the message as a polynomial. The
// randomness comes from r alone, so equal inputs give equal ciphertexts, which decapsulate()
// relies on when it encrypts again.
void pke_encrypt(uint8_t c[kCiphertextBytes], const uint8_t ek[kPublicKeyBytes],
                 const uint8_t m[32], const uint8_t r[32]) {
  PolyVec t, at[kK], y, e1, u;
  Poly e2, v, k;
  polyvec_frombytes(t, ek);
  const uint8_t *rho = ek + kPolyVecBytes;
  poly_frommsg(k, m);
  gen_matrix(at, rho, true);
  uint8_t nonce = 0;
  for (auto &p : y.v) get_noise(p, r, nonce++);
  for (auto &p : e1.v) get_noise(p, r, nonce++);
  get_noise(e2, r, nonce++);

  polyvec_ntt(y);
  for (int i = 0; i < kK; ++i) polyvec_basemul_acc_montgomery(u.v[i], at[i], y);
  polyvec_basemul_acc_montgomery(v, t, y);
  polyvec_invntt_tomont(u);
  invntt(v.c);
  polyvec_add(u, u, e1);
  poly_add(v, v, e2);
  poly_add(v, v, k);
  polyvec_reduce(u);
  poly_reduce(v);

  for (int i = 0; i < kK; ++i) poly_compress(c + i * (kN * kDu / 8), u.v[i], kDu);
  poly_compress(c + kPolyVecCompressedBytes, v, kDv);
  wipe(y);
  wipe(e1);
  wipe(e2);
  wipe(k);
  wipe(u);
  wipe(v);
}

void pke_decrypt(uint8_t m[32], const uint8_t dk_pke[kPolyVecBytes],
                 const uint8_t c[kCiphertextBytes]) {
  PolyVec u, s;
  Poly v, w;
  for (int i = 0; i < kK; ++i) poly_decompress(u.v[i], c + i * (kN * kDu / 8), kDu);
  poly_decompress(v, c + kPolyVecCompressedBytes, kDv);
  polyvec_frombytes(s, dk_pke);
  // u was sent in plain form and has to be transformed; s was stored already transformed.
  // Subtracting their product from v leaves the message polynomial plus small noise, which
  // poly_tomsg() rounds away.
  polyvec_ntt(u);
  polyvec_basemul_acc_montgomery(w, s, u);
  invntt(w.c);
  poly_sub(w, v, w);
  poly_reduce(w);
  poly_tomsg(m, w);
  wipe(s);
  wipe(w);
}

}  // namespace

// dk holds s at offset 0, ek at 1536, SHA3-256 of ek at 3104 and z at 3136; decapsulate() finds
// its parts by these offsets. Just the first half of the seed, d, shapes the key pair.
void keypair_from_seed(const uint8_t seed[kSeedBytes], uint8_t ek[kPublicKeyBytes],
                       uint8_t dk[kSecretKeyBytes]) {
  pke_keygen(ek, dk, seed);
  std::memcpy(dk + kPolyVecBytes, ek, kPublicKeyBytes);
  hash::sha3_256({ByteView(ek, kPublicKeyBytes)}, dk + kPolyVecBytes + kPublicKeyBytes);
  std::memcpy(dk + kPolyVecBytes + kPublicKeyBytes + 32, seed + 32, 32);
}

void public_key_from_seed(const uint8_t seed[kSeedBytes], uint8_t ek[kPublicKeyBytes]) {
  uint8_t dk_pke[kPolyVecBytes];
  pke_keygen(ek, dk_pke, seed);
  secure_zero(dk_pke, sizeof dk_pke);
}

// Twelve bits can hold values from 3329 to 4095, which would be second encodings of smaller ones.
// The last 32 bytes, ρ, are not checked, as they are only hash input.
bool public_key_is_valid(const uint8_t ek[kPublicKeyBytes]) {
  uint16_t t[kN];
  for (int i = 0; i < kK; ++i) {
    unpack_bits(ek + i * kPolyBytes, kN, 12, t);
    for (uint16_t x : t)
      if (x >= kQ) return false;
  }
  return true;
}

// Hashing ek in with m ties both K and r to this key. Equal ek and m give the same ciphertext and
// secret, so m has to be fresh and random, as encapsulate() makes it.
void encapsulate_derand(const uint8_t ek[kPublicKeyBytes], const uint8_t m[kEncapsRandomBytes],
                        uint8_t ct[kCiphertextBytes], uint8_t ss[kSharedSecretBytes]) {
  uint8_t h[32];
  Wiped<uint8_t[64]> kr;  // K ‖ r
  hash::sha3_256({ByteView(ek, kPublicKeyBytes)}, h);
  hash::sha3_512({ByteView(m, 32), ByteView(h, 32)}, kr.value);
  pke_encrypt(ct, ek, m, kr.value + 32);
  std::memcpy(ss, kr.value, 32);
}

void encapsulate(const uint8_t ek[kPublicKeyBytes], uint8_t ct[kCiphertextBytes],
                 uint8_t ss[kSharedSecretBytes]) {
  if (!public_key_is_valid(ek)) fail_bad_input("ML-KEM public key fails the modulus check");
  Wiped<uint8_t[32]> m;
  random_fill(m.value);
  encapsulate_derand(ek, m.value, ct, ss);
}

void decapsulate(const uint8_t dk[kSecretKeyBytes], const uint8_t ct[kCiphertextBytes],
                 uint8_t ss[kSharedSecretBytes]) {
  const uint8_t *dk_pke = dk;
  const uint8_t *ek = dk + kPolyVecBytes;
  const uint8_t *h = ek + kPublicKeyBytes;
  const uint8_t *z = h + 32;

  // The decrypted message, K ‖ r, the rejection key and the re-encryption
  // (which, for a changed ciphertext, is made from the decrypted message).
  struct Secrets {
    uint8_t m[32], kr[64], kbar[32], again[kCiphertextBytes];
  };
  Wiped<Secrets> s;
  pke_decrypt(s.value.m, dk_pke, ct);
  hash::sha3_512({ByteView(s.value.m, 32), ByteView(h, 32)}, s.value.kr);
  hash::shake256({ByteView(z, 32), ByteView(ct, kCiphertextBytes)}, s.value.kbar);
  pke_encrypt(s.value.again, ek, s.value.m, s.value.kr + 32);
  // Implicit rejection, without a secret-dependent branch.
  const auto differ = static_cast<uint8_t>(
      -static_cast<int>(!ct_equal(ByteView(s.value.again), ByteView(ct, kCiphertextBytes))));
  // differ is 0x00 on a match, which leaves kr, and 0xFF otherwise, where kr ^ kr ^ kbar gives
  // kbar. No error is raised, so a caller notices a changed ciphertext only through a key that
  // does not fit.
  for (int i = 0; i < 32; ++i)
    ss[i] = static_cast<uint8_t>(s.value.kr[i] ^ (differ & (s.value.kr[i] ^ s.value.kbar[i])));
}

// Repeats the whole key generation on each call. ek_hash is filled whether or not the ciphertext
// matched.
void decapsulate_with_seed(const uint8_t seed[kSeedBytes], const uint8_t ct[kCiphertextBytes],
                           uint8_t ss[kSharedSecretBytes], uint8_t *ek_hash) {
  Bytes dk(kSecretKeyBytes);
  uint8_t ek[kPublicKeyBytes];
  keypair_from_seed(seed, ek, dk.data());
  decapsulate(dk.data(), ct, ss);
  if (ek_hash != nullptr) std::memcpy(ek_hash, dk.data() + kPolyVecBytes + kPublicKeyBytes, 32);
}

}  // namespace vc::mlkem1024
