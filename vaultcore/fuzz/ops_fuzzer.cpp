// libFuzzer target: sequences of well-formed calls through the exports, so
// that the deep paths are reached: items and stream pieces opened (intact,
// changed, out of order, after a failure), phrases restored (any words, with
// or without a repaired checksum), master-secret records unwrapped (any
// payload behind a valid tag), and handles from earlier calls of the same
// input lent to later ones.
//
// Input: a list of commands, each a byte (the command) and the fields it
// reads: u8, u16 (little-endian), blob (u8 length, then the bytes), long blob
// (u16 length). Reading past the end gives zeros and empty blobs, so every
// input is a valid program. Handles are picked by a byte among those of this
// input, falling back to a fixture master secret made once.
//
// Oracles (a violation is a crash): every call is answered once and well;
// an operation with CryptoError never panics on well-formed arguments; an
// intact item or stream piece, in order and with its aad, opens to what was
// sealed, and a changed one never opens; an opener that failed keeps failing;
// round trips (AEAD, envelope, KEM, at rest, phrase) give back what went in;
// a crafted master-secret record opens exactly when its payload is valid.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using fuzz::Answer;
using fuzz::Bytes;
using fuzz::Frame;

constexpr std::size_t kMaxCommands = 24;

// ---- the input ----------------------------------------------------------------

class Input {
 public:
  Input(const std::uint8_t *data, std::size_t size) : d_(data), n_(size) {}
  bool done() const { return pos_ >= n_; }
  std::uint8_t u8() { return pos_ < n_ ? d_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  Bytes take(std::size_t n) {
    n = std::min(n, n_ - std::min(pos_, n_));
    Bytes b(d_ + pos_, d_ + pos_ + n);
    pos_ += n;
    return b;
  }
  Bytes blob() { return take(u8()); }
  Bytes long_blob() { return take(u16() % 4097); }
  std::string text() {
    const Bytes b = blob();
    return std::string(b.begin(), b.end());
  }

 private:
  const std::uint8_t *d_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

// Changes byte `at` (modulo the size) for sure; false for an empty value.
bool flip(Bytes &b, std::uint16_t at, std::uint8_t bits) {
  if (b.empty()) return false;
  b[at % b.size()] ^= static_cast<std::uint8_t>(bits | 1);
  return true;
}

// ---- calls ----------------------------------------------------------------------

bool has_crypto_error(std::int32_t op) {
  switch (op) {
    case VAULTCORE_OP_VERIFY_PHRASE:
    case VAULTCORE_OP_NONCE_PREFIX:
    case VAULTCORE_OP_WRAPPED_KEY:
    case VAULTCORE_OP_APPLY_UPDATES_AND_RESTART:
    case VAULTCORE_OP_CHECK_FOR_UPDATES:
    case VAULTCORE_OP_GENERATE_MASTER_SECRET:
    case VAULTCORE_OP_INIT_APP:
    case VAULTCORE_OP_SLIP39_WORDLIST:
    case VAULTCORE_OP_UPDATER_APP_RUN:
      return false;
    default:
      return true;
  }
}

Answer call(std::int32_t op, Frame &f) {
  Bytes a = f.call(op);
  fuzz::check_answer(a, has_crypto_error(op));
  if (has_crypto_error(op)) FUZZ_CHECK(a[0] != VAULTCORE_ACTION_PANIC);
  return Answer(std::move(a));
}

Frame &lend_master(Frame &f, std::uint64_t h) {
  vaultcore_retain_handle_master_secret(h);
  return f.u64(h);
}
Frame &lend_sealer(Frame &f, std::uint64_t h) {
  vaultcore_retain_handle_stream_sealer(h);
  return f.u64(h);
}
Frame &lend_opener(Frame &f, std::uint64_t h) {
  vaultcore_retain_handle_stream_opener(h);
  return f.u64(h);
}

struct Identity {
  Bytes ed25519, x25519, mlkem;
  bool operator==(const Identity &) const = default;
};

Identity identity_of(std::uint64_t master) {
  Frame f;
  Answer a = call(VAULTCORE_OP_DERIVE_IDENTITY, lend_master(f, master));
  Identity id;
  if (a.ok()) {
    id.ed25519 = a.bytes();
    id.x25519 = a.bytes();
    id.mlkem = a.bytes();
    FUZZ_CHECK(a.at_end());
  }
  return id;
}

// ---- SLIP-39 words and checksums -----------------------------------------------

std::uint32_t rs1024_polymod(const std::vector<std::uint32_t> &values) {
  static constexpr std::uint32_t kGen[10] = {0xE0E040,   0x1C1C080,  0x3838100,  0x7070200,  0xE0E0009,
                                             0x1C0C2412, 0x38086C24, 0x3090FC48, 0x21B1F890, 0x3F3F120};
  std::uint32_t chk = 1;
  for (std::uint32_t v : values) {
    const std::uint32_t b = chk >> 20;
    chk = ((chk & 0xFFFFF) << 10) ^ v;
    for (int i = 0; i < 10; ++i)
      if ((b >> i) & 1) chk ^= kGen[i];
  }
  return chk;
}

// Replaces the last three words by the checksum of the others.
void repair_checksum(std::vector<std::uint16_t> &w) {
  if (w.size() < 4) return;
  const bool extendable = ((((w[0] << 10) | w[1]) >> 4) & 1) != 0;
  const std::string_view custom = extendable ? "shamir_extendable" : "shamir";
  std::vector<std::uint32_t> values(custom.begin(), custom.end());
  values.insert(values.end(), w.begin(), w.end() - 3);
  values.insert(values.end(), {0, 0, 0});
  const std::uint32_t polymod = rs1024_polymod(values) ^ 1;
  for (int i = 0; i < 3; ++i) w[w.size() - 3 + i] = static_cast<std::uint16_t>((polymod >> (10 * (2 - i))) & 0x3FF);
}

// ---- the fixture: made once, used by every input ---------------------------------

struct Fixture {
  std::uint64_t master = 0;
  Identity id;
  Bytes x_sk, seed;
  std::string phrase;
  std::vector<std::string> words;
  std::map<std::string, std::uint16_t> index;
  std::vector<std::uint16_t> phrase_indices;

  Fixture() {
    fuzz::start_core();
    Frame g;
    master = call(VAULTCORE_OP_GENERATE_MASTER_SECRET, g).u64();
    id = identity_of(master);
    Frame k;
    Answer keys = call(VAULTCORE_OP_DERIVE_SECRET_KEYS, lend_master(k, master));
    x_sk = keys.bytes();
    seed = keys.bytes();
    Frame p;
    lend_master(p, master).text("");
    const Bytes text = call(VAULTCORE_OP_MASTER_RECOVERY_PHRASE, p).bytes();
    phrase.assign(text.begin(), text.end());
    Frame w;
    Answer list = call(VAULTCORE_OP_SLIP39_WORDLIST, w);
    const std::int32_t n = list.i32();
    for (std::int32_t i = 0; i < n; ++i) {
      const Bytes word = list.bytes();
      words.emplace_back(word.begin(), word.end());
      index[words.back()] = static_cast<std::uint16_t>(i);
    }
    for (std::size_t at = 0; at < phrase.size();) {
      const std::size_t end = std::min(phrase.find(' ', at), phrase.size());
      phrase_indices.push_back(index.at(phrase.substr(at, end - at)));
      at = end + 1;
    }
    FUZZ_CHECK(phrase_indices.size() == 33 && words.size() == 1024);
  }
};

const Fixture &fixture() {
  static const Fixture f;
  return f;
}

// ---- what one input made -----------------------------------------------------------

struct Piece {
  Bytes aad, plain, sealed;
  bool final;
};
struct Stream {
  std::uint64_t sealer;
  Bytes wrapped_key, prefix;
  std::vector<Piece> pieces;
  bool finished = false;
};
struct Opening {
  std::uint64_t opener;
  std::size_t stream;
  std::size_t next = 0;
  bool failed = false;  // failed once, finished, or begun with a changed prefix: every piece fails
};
struct Item {
  Bytes wrapped_key, ciphertext, aad, plain;
};
struct Record {
  Bytes bytes, passphrase;
};

class Session {
 public:
  explicit Session(Input &in) : in_(in), fx_(fixture()) {}
  ~Session() {
    for (std::uint64_t h : masters_) vaultcore_release_handle_master_secret(h);
    for (const Stream &s : streams_) vaultcore_release_handle_stream_sealer(s.sealer);
    for (const Opening &o : openings_) vaultcore_release_handle_stream_opener(o.opener);
  }
  Session(const Session &) = delete;

  void run() {
    for (std::size_t n = 0; n < kMaxCommands && !in_.done(); ++n) {
      switch (in_.u8() % 16) {
        case 0: generate(); break;
        case 1: restore(); break;
        case 2: verify(); break;
        case 3: recovery_phrase(); break;
        case 4: wrap_at_rest(); break;
        case 5: unwrap_at_rest(); break;
        case 6: derive(); break;
        case 7: seal_item(); break;
        case 8: open_item(); break;
        case 9: begin_seal(); break;
        case 10: seal_piece(); break;
        case 11: begin_open(); break;
        case 12: open_piece(); break;
        case 13: wrap_and_unwrap(); break;
        case 14: primitives(); break;
        default: release(); break;
      }
    }
  }

 private:
  // A master secret of this input, or the fixture's; with the top bit, one
  // this input released (its address may be dead or reused).
  std::uint64_t master() {
    const std::uint8_t sel = in_.u8();
    if ((sel & 0x80) && !dead_.empty()) return dead_[sel % dead_.size()];
    const std::size_t n = masters_.size();
    return (n == 0 || sel % (n + 1) == n) ? fx_.master : masters_[sel % (n + 1)];
  }

  void keep_master(Answer &a) {
    if (!a.ok()) return;
    masters_.push_back(a.u64());
    FUZZ_CHECK(a.i32() > 0 && a.at_end());
  }

  // A phrase: the fixture's (in any case and spacing), its words with a few
  // replaced, any words, or any text; the checksum optionally repaired.
  // `known` tells whether `exact` (the fixture's phrase or not) is known.
  std::string phrase(bool &exact, bool &known) {
    const std::uint8_t mode = in_.u8(), style = in_.u8();
    exact = false;
    known = mode % 4 != 3;
    std::vector<std::uint16_t> w;
    switch (mode % 4) {
      case 0:
        w = fx_.phrase_indices;
        exact = true;
        break;
      case 1: {
        w = fx_.phrase_indices;
        for (int k = 1 + mode / 4 % 3; k > 0; --k) w[in_.u8() % w.size()] = in_.u16() % 1024;
        break;
      }
      case 2:
        for (int k = in_.u8() % 40 + 1; k > 0; --k) w.push_back(in_.u16() % 1024);
        break;
      default: {
        const Bytes raw = in_.blob();
        return std::string(raw.begin(), raw.end());
      }
    }
    if (!exact && (style & 0x80)) repair_checksum(w);
    exact = exact || w == fx_.phrase_indices;
    static constexpr std::string_view kSeparators[] = {" ", "  ", "\t", "\n ", "\r\n"};
    std::string text = (style & 0x40) ? "  " : "";
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (i) text += kSeparators[(style & 0x07) % 5 == 0 ? 0 : (i * (style & 0x07)) % 5];
      std::string word = fx_.words[w[i]];
      if ((style & 0x08) && i % 3 == 0)
        for (char &c : word) c = static_cast<char>(c - 'a' + 'A');
      text += word;
    }
    return text;
  }

  void generate() {
    Frame f;
    Answer a = call(VAULTCORE_OP_GENERATE_MASTER_SECRET, f);
    FUZZ_CHECK(a.ok());
    keep_master(a);
  }

  void restore() {
    bool exact = false, known = false;
    const std::string p = phrase(exact, known);
    const std::string passphrase = (in_.u8() & 1) ? in_.text() : "";
    Frame f;
    f.text(p).text(passphrase);
    Answer a = call(VAULTCORE_OP_RESTORE_FROM_PHRASE, f);
    if (exact && passphrase.empty()) {
      FUZZ_CHECK(a.ok());
      keep_master(a);
      FUZZ_CHECK(identity_of(masters_.back()) == fx_.id);
      return;
    }
    keep_master(a);
  }

  void verify() {
    const std::uint64_t h = master();
    bool exact = false, known = false;
    const std::string p = phrase(exact, known);
    Frame f;
    lend_master(f, h).text(p);
    Answer a = call(VAULTCORE_OP_VERIFY_PHRASE, f);
    if (h == fx_.master && known) {
      FUZZ_CHECK(a.ok());
      FUZZ_CHECK(a.u8() == (exact ? 1 : 0));
    }
  }

  void recovery_phrase() {
    const std::uint64_t h = master();
    const std::string passphrase = (in_.u8() & 1) ? in_.text() : "";
    Frame f;
    lend_master(f, h).text(passphrase);
    Answer a = call(VAULTCORE_OP_MASTER_RECOVERY_PHRASE, f);
    if (h == fx_.master && passphrase.empty()) {
      const Bytes text = a.bytes();
      FUZZ_CHECK(std::string(text.begin(), text.end()) == fx_.phrase);
    }
  }

  void wrap_at_rest() {
    const std::uint64_t h = master();
    const Bytes passphrase = in_.blob();
    Frame f;
    lend_master(f, h).bytes(passphrase);
    Answer a = call(VAULTCORE_OP_WRAP_AT_REST, f);
    if (a.ok()) records_.push_back({a.bytes(), passphrase});
  }

  // A record the core wrote (intact, changed, or with another passphrase), one
  // made here around any payload, or any bytes.
  void unwrap_at_rest() {
    const std::uint8_t mode = in_.u8();
    Bytes record, passphrase;
    bool must_open = false, must_fail = false;
    if (mode % 4 < 3 && !records_.empty()) {
      const Record &r = records_[in_.u8() % records_.size()];
      record = r.bytes;
      passphrase = r.passphrase;
      if (mode % 4 == 0) must_open = true;
      if (mode % 4 == 1) must_fail = flip(record, in_.u16(), in_.u8());
      if (mode % 4 == 2) {
        passphrase.push_back(in_.u8());
        must_fail = true;
      }
    } else if (mode & 0x10) {
      record = in_.long_blob();
      passphrase = in_.blob();
    } else {
      passphrase = in_.blob();
      must_open = crafted_record(record, passphrase);
      must_fail = !must_open;
    }
    Frame f;
    f.bytes(record).bytes(passphrase);
    Answer a = call(VAULTCORE_OP_UNWRAP_AT_REST, f);
    if (must_open) FUZZ_CHECK(a.ok());
    if (must_fail) FUZZ_CHECK(!a.ok());
    keep_master(a);
  }

  // The at-rest format (FORMATS.md) around a payload of the input's choosing;
  // returns whether the core must accept it.
  bool crafted_record(Bytes &record, const Bytes &passphrase) {
    const std::uint8_t shape = in_.u8();
    std::uint32_t passes = 1 + shape % 2, kib = 8u << (shape / 2 % 4);  // within every build's limits
    const bool odd_costs = (shape & 0x20) != 0;
    if (odd_costs) {  // outside every build's limits: refused before any stretching
      passes = (shape & 0x40) ? 0 : 17;
      kib = (shape & 0x80) ? 4 : (2u << 20);
    }
    const std::uint8_t version = (shape & 0x10) ? in_.u8() : 1;
    Bytes payload = in_.take(35);
    if (in_.u8() & 1) payload = in_.blob();
    record.assign(49, 0);
    record[0] = version;
    for (int i = 0; i < 4; ++i) {
      record[1 + i] = static_cast<std::uint8_t>(passes >> (8 * i));
      record[5 + i] = static_cast<std::uint8_t>(kib >> (8 * i));
    }
    const Bytes salt_nonce = in_.take(40);
    std::copy(salt_nonce.begin(), salt_nonce.end(), record.begin() + 9);
    std::array<std::uint8_t, 32> key{};
    if (!odd_costs) {
      static const char empty = 0;
      FUZZ_CHECK(crypto_pwhash(key.data(), key.size(),
                               passphrase.empty() ? &empty : reinterpret_cast<const char *>(passphrase.data()),
                               passphrase.size(), record.data() + 9, passes, std::size_t{kib} * 1024,
                               crypto_pwhash_ALG_ARGON2ID13) == 0);
    }
    record.resize(49 + payload.size() + 16);
    crypto_aead_xchacha20poly1305_ietf_encrypt(record.data() + 49, nullptr, payload.data(), payload.size(),
                                               record.data(), 49, nullptr, record.data() + 25, key.data());
    const bool valid_payload = payload.size() == 35 && (payload[34] & 0xE0) == 0 && payload[32] < 0x80;
    return version == 1 && !odd_costs && valid_payload;
  }

  void derive() {
    const std::uint64_t h = master();
    const std::uint8_t which = in_.u8() % 3;
    Frame f;
    lend_master(f, h);
    if (which == 0) {
      Answer a = call(VAULTCORE_OP_DERIVE_IDENTITY, f);
      if (h == fx_.master) FUZZ_CHECK(a.ok() && a.bytes() == fx_.id.ed25519);
    } else if (which == 1) {
      Answer a = call(VAULTCORE_OP_DERIVE_SECRET_KEYS, f);
      if (h == fx_.master) FUZZ_CHECK(a.ok() && a.bytes() == fx_.x_sk && a.bytes() == fx_.seed);
    } else {
      f.bytes(in_.blob());
      Answer a = call(VAULTCORE_OP_SIGN_CHALLENGE, f);
      if (h == fx_.master) FUZZ_CHECK(a.ok() && a.bytes().size() == 64);
    }
  }

  void seal_item() {
    Bytes x_pk = fx_.id.x25519, kem_pk = fx_.id.mlkem;
    const std::uint8_t mode = in_.u8();
    bool to_fixture = true;
    if (mode & 1) to_fixture = !flip(kem_pk, in_.u16(), in_.u8());  // may fail the modulus check
    if (mode & 2) x_pk = in_.take(mode & 4 ? 32 : in_.u8());
    Item item{{}, {}, in_.blob(), in_.long_blob()};
    Frame f;
    f.bytes(x_pk).bytes(kem_pk).bytes(item.aad).bytes(item.plain);
    Answer a = call(VAULTCORE_OP_SEAL_ITEM, f);
    if (!(mode & 3)) FUZZ_CHECK(a.ok());
    if (!a.ok()) return;
    item.wrapped_key = a.bytes();
    item.ciphertext = a.bytes();
    FUZZ_CHECK(item.ciphertext.size() == item.plain.size() + 41 && a.at_end());
    if (to_fixture && !(mode & 2)) items_.push_back(std::move(item));
  }

  // An item opened intact, or changed in one way: it must open exactly when
  // intact.
  void open_item() {
    if (items_.empty()) {
      Frame f;
      f.bytes(in_.blob()).bytes(in_.blob()).bytes(in_.long_blob()).bytes(in_.blob()).bytes(in_.long_blob());
      call(VAULTCORE_OP_OPEN_ITEM, f);
      return;
    }
    Item item = items_[in_.u8() % items_.size()];
    Bytes x_sk = fx_.x_sk, seed = fx_.seed;
    bool changed = false;
    switch (in_.u8() % 8) {
      case 1: changed = flip(item.wrapped_key, in_.u16(), in_.u8()); break;
      case 2: changed = flip(item.ciphertext, in_.u16(), in_.u8()); break;
      case 3:
        item.aad.push_back(in_.u8());
        changed = true;
        break;
      case 4:
        item.ciphertext.resize(in_.u16() % item.ciphertext.size());
        changed = true;
        break;
      case 5: {
        const std::uint8_t v = in_.u8();
        changed = v != item.wrapped_key[0];
        item.wrapped_key[0] = v;
        break;
      }
      case 6: changed = flip(seed, in_.u8() % 32, in_.u8()); break;  // d: another ML-KEM key
      case 7:
        item.wrapped_key = in_.long_blob();
        changed = true;
        break;
      default: break;
    }
    Frame f;
    f.bytes(x_sk).bytes(seed).bytes(item.wrapped_key).bytes(item.aad).bytes(item.ciphertext);
    Answer a = call(VAULTCORE_OP_OPEN_ITEM, f);
    if (changed) {
      FUZZ_CHECK(!a.ok());
    } else {
      FUZZ_CHECK(a.ok() && a.bytes() == item.plain);
    }
  }

  void begin_seal() {
    Frame f;
    f.bytes(fx_.id.x25519).bytes(fx_.id.mlkem);
    Answer a = call(VAULTCORE_OP_BEGIN_SEAL_STREAM, f);
    FUZZ_CHECK(a.ok());
    Stream s{a.u64(), {}, {}, {}, false};
    Frame wk, np;
    s.wrapped_key = call(VAULTCORE_OP_WRAPPED_KEY, lend_sealer(wk, s.sealer)).bytes();
    s.prefix = call(VAULTCORE_OP_NONCE_PREFIX, lend_sealer(np, s.sealer)).bytes();
    FUZZ_CHECK(s.wrapped_key.size() == 1649 && s.prefix.size() == 17);
    streams_.push_back(std::move(s));
  }

  void seal_piece() {
    if (streams_.empty()) return;
    Stream &s = streams_[in_.u8() % streams_.size()];
    const bool final = (in_.u8() & 1) != 0;
    Piece p{in_.blob(), in_.long_blob(), {}, final};
    Frame f;
    lend_sealer(f, s.sealer).bytes(p.aad).bytes(p.plain);
    Answer a = call(final ? VAULTCORE_OP_SEAL_FINAL : VAULTCORE_OP_SEAL_CHUNK, f);
    if (s.finished) {
      FUZZ_CHECK(!a.ok());
      return;
    }
    FUZZ_CHECK(a.ok());
    p.sealed = a.bytes();
    FUZZ_CHECK(p.sealed.size() == p.plain.size() + 16);
    s.pieces.push_back(std::move(p));
    s.finished = final;
  }

  void begin_open() {
    if (streams_.empty()) return;
    const std::size_t si = in_.u8() % streams_.size();
    Bytes wk = streams_[si].wrapped_key, prefix = streams_[si].prefix, seed = fx_.seed;
    bool refused = false, pieces_fail = false;
    switch (in_.u8() % 4) {
      case 1: refused = flip(wk, in_.u16(), in_.u8()); break;
      case 2: {
        const std::uint16_t at = in_.u16() % prefix.size();
        flip(prefix, at, in_.u8());
        (at == 0 ? refused : pieces_fail) = true;  // the version byte, or the nonces
        break;
      }
      case 3: refused = flip(seed, in_.u8() % 32, in_.u8()); break;
      default: break;
    }
    Frame f;
    f.bytes(fx_.x_sk).bytes(seed).bytes(wk).bytes(prefix);
    Answer a = call(VAULTCORE_OP_BEGIN_OPEN_STREAM, f);
    FUZZ_CHECK(a.ok() != refused);
    if (a.ok()) openings_.push_back({a.u64(), si, 0, pieces_fail});
  }

  // The next piece or any other, intact or changed, as a middle or a final
  // piece: it opens exactly when it is the intact next piece of a stream that
  // has not failed.
  void open_piece() {
    if (openings_.empty()) return;
    Opening &o = openings_[in_.u8() % openings_.size()];
    const Stream &s = streams_[o.stream];
    const std::uint8_t mode = in_.u8();
    Piece p;
    bool intact = false;
    if (s.pieces.empty() || (mode & 0x80)) {
      p = {in_.blob(), {}, in_.take(in_.u8() % 40), (mode & 1) != 0};
    } else {
      const std::size_t i = (mode & 0x40) ? in_.u8() % s.pieces.size() : std::min(o.next, s.pieces.size() - 1);
      p = s.pieces[i];
      intact = i == o.next;
      if (mode & 0x01) intact = !flip(p.sealed, in_.u16(), in_.u8()) && intact;
      if (mode & 0x02) {
        p.aad.push_back(in_.u8());
        intact = false;
      }
      if (mode & 0x04) {
        p.final = !p.final;
        intact = false;
      }
      if (mode & 0x08) {
        p.sealed.resize(in_.u8() % 16);  // shorter than a tag
        intact = false;
      }
    }
    Frame f;
    lend_opener(f, o.opener).bytes(p.aad).bytes(p.sealed);
    Answer a = call(p.final ? VAULTCORE_OP_OPEN_FINAL : VAULTCORE_OP_OPEN_CHUNK, f);
    if (intact && !o.failed) {
      FUZZ_CHECK(a.ok() && a.bytes() == p.plain);
      ++o.next;
      o.failed = p.final;  // nothing opens after the final piece
    } else {
      FUZZ_CHECK(!a.ok());
      o.failed = true;
    }
  }

  void wrap_and_unwrap() {
    const Bytes key = in_.take(in_.u8() & 1 ? 32 : in_.u8() % 70);
    Frame w;
    w.bytes(fx_.id.x25519).bytes(fx_.id.mlkem).bytes(key);
    Answer a = call(VAULTCORE_OP_WRAP_TO_RECIPIENT, w);
    FUZZ_CHECK(a.ok() == (key.size() == 32));
    if (!a.ok()) return;
    Bytes wrapped = a.bytes();
    const bool changed = (in_.u8() & 1) && flip(wrapped, in_.u16(), in_.u8());
    Frame u;
    u.bytes(fx_.x_sk).bytes(fx_.seed).bytes(wrapped);
    Answer b = call(VAULTCORE_OP_UNWRAP, u);
    if (changed) {
      FUZZ_CHECK(!b.ok());
    } else {
      FUZZ_CHECK(b.ok() && b.bytes() == key);
    }
  }

  // The free operations, as round trips where they have one.
  void primitives() {
    switch (in_.u8() % 6) {
      case 0: {  // AEAD: what is sealed opens, changed it does not
        const Bytes key = in_.take(in_.u8() & 1 ? 32 : in_.u8() % 40), aad = in_.blob(), pt = in_.long_blob();
        Frame s;
        s.bytes(key).bytes(aad).bytes(pt);
        Answer a = call(VAULTCORE_OP_AEAD_SEAL, s);
        FUZZ_CHECK(a.ok() == (key.size() == 32));
        if (!a.ok()) return;
        Bytes sealed = a.bytes();
        const bool changed = (in_.u8() & 1) && flip(sealed, in_.u16(), in_.u8());
        Frame o;
        o.bytes(key).bytes(aad).bytes(sealed);
        Answer b = call(VAULTCORE_OP_AEAD_OPEN, o);
        FUZZ_CHECK(changed ? !b.ok() : (b.ok() && b.bytes() == pt));
        return;
      }
      case 1: {  // envelope: parse(serialize(x)) == x; what parses serialises back
        const std::uint8_t algorithm = in_.u8();
        const Bytes aad = in_.blob(), body = in_.long_blob();
        Frame s;
        s.u8(algorithm).bytes(aad).bytes(body);
        const Bytes env = call(VAULTCORE_OP_ENVELOPE_SERIALIZE, s).bytes();
        Frame p;
        Answer a = call(VAULTCORE_OP_ENVELOPE_PARSE, p.bytes(env));
        FUZZ_CHECK(a.ok() && a.u8() == 1 && a.u8() == algorithm && a.bytes() == aad && a.bytes() == body);
        const Bytes any = in_.long_blob();
        Frame q;
        Answer b = call(VAULTCORE_OP_ENVELOPE_PARSE, q.bytes(any));
        if (b.ok()) {
          b.u8();
          const std::uint8_t alg = b.u8();
          const Bytes a2 = b.bytes(), b2 = b.bytes();
          Frame r;
          r.u8(alg).bytes(a2).bytes(b2);
          FUZZ_CHECK(call(VAULTCORE_OP_ENVELOPE_SERIALIZE, r).bytes() == any);
        }
        return;
      }
      case 2: {  // KEM: decapsulation gives the encapsulated secret
        Frame e;
        Answer a = call(VAULTCORE_OP_KEM_ENCAPSULATE, e.bytes(fx_.id.mlkem));
        FUZZ_CHECK(a.ok());
        Bytes ct = a.bytes();
        const Bytes ss = a.bytes();
        const bool changed = (in_.u8() & 1) && flip(ct, in_.u16(), in_.u8());
        Frame d;
        Answer b = call(VAULTCORE_OP_KEM_DECAPSULATE, d.bytes(fx_.seed).bytes(ct));
        FUZZ_CHECK(b.ok() && (b.bytes() == ss) != changed);
        return;
      }
      case 3: {  // keys of any size
        const std::int32_t ops[] = {VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED,
                                    VAULTCORE_OP_KEM_ENCAPSULATE};
        const std::int32_t op = ops[in_.u8() % 3];
        Frame f;
        call(op, f.bytes(in_.long_blob()));
        Frame g;
        call(VAULTCORE_OP_KEM_DECAPSULATE, g.bytes(in_.blob()).bytes(in_.long_blob()));
        return;
      }
      case 4: {  // Argon2id (cheap in a fuzzing build)
        Frame f;
        Answer a = call(VAULTCORE_OP_ARGON2ID, f.bytes(in_.blob()).bytes(in_.take(in_.u8() & 1 ? 16 : in_.u8() % 24)));
        if (a.ok()) FUZZ_CHECK(a.bytes().size() == 32);
        return;
      }
      default: {  // the update operations
        Frame c, u;
        call(VAULTCORE_OP_CHECK_FOR_UPDATES, c.text(in_.text()));
        call(VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, u.text(in_.text()));
        return;
      }
    }
  }

  // Gives back a handle of this input; a master secret's address stays
  // around, dead, for later calls to try.
  void release() {
    const std::uint8_t sel = in_.u8();
    if (sel % 2 == 0 && !masters_.empty()) {
      const std::size_t i = in_.u8() % masters_.size();
      vaultcore_release_handle_master_secret(masters_[i]);
      dead_.push_back(masters_[i]);
      masters_.erase(masters_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (!openings_.empty()) {
      const std::size_t i = in_.u8() % openings_.size();
      vaultcore_release_handle_stream_opener(openings_[i].opener);
      openings_.erase(openings_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  Input &in_;
  const Fixture &fx_;
  std::vector<std::uint64_t> masters_, dead_;
  std::vector<Stream> streams_;
  std::vector<Opening> openings_;
  std::vector<Item> items_;
  std::vector<Record> records_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fixture();
  Input in(data, size);
  Session(in).run();
  return 0;
}
