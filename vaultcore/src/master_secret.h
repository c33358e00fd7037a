// The master secret: 32 bytes in guarded memory, with the SLIP-39 share
// parameters under which its recovery phrase is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "secure_memory.h"

namespace vc {

struct PhraseParams {
  std::uint16_t identifier = 0;  // 15 bits
  std::uint8_t iteration_exponent = 1;
  bool extendable = false;
  bool operator==(const PhraseParams &) const = default;
};

class MasterSecret {
 public:
  static constexpr std::size_t kBytes = 32;
  static constexpr std::size_t kPayloadBytes = kBytes + 3;

  // A fresh random secret with the parameters derived from it.
  static std::shared_ptr<MasterSecret> generate();
  // A given secret; without parameters, those derived from the secret.
  static std::shared_ptr<MasterSecret> from_secret(ByteView secret);
  static std::shared_ptr<MasterSecret> from_secret(ByteView secret, PhraseParams params);

  // The parameters a generated secret's phrase uses: identifier from
  // SHAKE256 of the secret, iteration exponent 1, not extendable. The same
  // secret therefore always gives the same phrase.
  static PhraseParams derived_params(ByteView secret);

  GuardedBuffer::Reader read() const { return secret_.read(); }
  const PhraseParams &phrase_params() const noexcept { return params_; }

  // The at-rest payload: secret(32) ‖ identifier (u16 big-endian) ‖
  // (extendable << 4 | iteration exponent).
  Bytes payload() const;
  static std::shared_ptr<MasterSecret> from_payload(ByteView payload);

  // The phrase's word indices for the empty passphrase, computed once and
  // kept in guarded memory (verifying a phrase then needs no key stretching).
  template <class Compute>
  Bytes cached_phrase(Compute compute) const {
    std::lock_guard lock(cache_mutex_);
    if (!phrase_cache_) {
      Bytes fresh = compute();
      auto g = std::make_unique<GuardedBuffer>(fresh.size());
      g->assign(fresh);
      phrase_cache_ = std::move(g);
    }
    auto r = phrase_cache_->read();
    return to_bytes(r.bytes());
  }

  explicit MasterSecret(PhraseParams params);  // use the factories

 private:
  GuardedBuffer secret_{kBytes};
  PhraseParams params_;
  mutable std::mutex cache_mutex_;
  mutable std::unique_ptr<GuardedBuffer> phrase_cache_;
};

}  // namespace vc
