// What the core's fuzz targets share: calling the exports as a client does
// (argument buffers grown by the header's rule, both dispatchers, a reply
// channel per call) and checking that every answer is well formed.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "vaultcore/vaultcore.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// A failed expectation is a crash, which libFuzzer records with its input.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) __builtin_trap(); \
  } while (0)

inline bool is_sync(std::int32_t op) {
  return op == VAULTCORE_OP_VERIFY_PHRASE || op == VAULTCORE_OP_NONCE_PREFIX || op == VAULTCORE_OP_WRAPPED_KEY ||
         op == VAULTCORE_OP_SLIP39_WORDLIST;
}

namespace detail {
inline std::mutex g_mutex;
inline std::condition_variable g_cv;
inline std::optional<Bytes> g_answer;
inline std::int64_t g_channel = 0;

inline bool post(std::int64_t channel, const vaultcore_message *msg) {
  std::lock_guard lock(g_mutex);
  if (channel == g_channel) g_answer.emplace(msg->data, msg->data + msg->len);
  g_cv.notify_all();
  return true;
}
}  // namespace detail

// Dispatches one buffer (ownership passes to the core) and returns the
// answer. An asynchronous call that is not answered within 30 s is a bug.
inline Bytes dispatch(std::int32_t op, std::uint8_t *buffer, std::int32_t capacity, std::int32_t length, bool sync) {
  if (sync) {
    const vaultcore_sync_result r = vaultcore_dispatch_sync(op, buffer, capacity, length);
    const auto *p = reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(r.address));
    Bytes out(p, p + r.length);
    vaultcore_free_sync_result(r);
    return out;
  }
  std::unique_lock lock(detail::g_mutex);
  const std::int64_t channel = ++detail::g_channel;
  detail::g_answer.reset();
  lock.unlock();
  vaultcore_dispatch_async(op, channel, buffer, capacity, length);
  lock.lock();
  FUZZ_CHECK(detail::g_cv.wait_for(lock, std::chrono::seconds(30), [] { return detail::g_answer.has_value(); }));
  return *detail::g_answer;
}

// Every answer has one of the actions the core sends (never 2); an error of
// an operation with CryptoError is exactly one of its two values.
inline void check_answer(const Bytes &a, bool crypto_error_type) {
  FUZZ_CHECK(!a.empty());
  FUZZ_CHECK(a[0] == VAULTCORE_ACTION_SUCCESS || a[0] == VAULTCORE_ACTION_ERROR || a[0] == VAULTCORE_ACTION_PANIC);
  if (a[0] == VAULTCORE_ACTION_ERROR && crypto_error_type)
    FUZZ_CHECK(a.size() == 5 && a[2] == 0 && a[3] == 0 && a[4] == 0 && a[1] <= 1);
}

// An argument buffer in the core's memory, written by the header's rules.
class Frame {
 public:
  Frame() : cap_(8), data_(vaultcore_bytes_new(8)) { FUZZ_CHECK(data_ != nullptr); }
  Frame(const Frame &) = delete;
  Frame &operator=(const Frame &) = delete;

  Frame &raw(const void *p, std::size_t n) {
    const auto need = static_cast<std::int32_t>(len_ + n);
    if (need >= cap_) {
      const std::int32_t grown = std::max(need, 2 * cap_);
      data_ = vaultcore_bytes_resize(data_, cap_, grown);
      FUZZ_CHECK(data_ != nullptr);
      cap_ = grown;
    }
    if (n) std::memcpy(data_ + len_, p, n);
    len_ += static_cast<std::int32_t>(n);
    return *this;
  }
  Frame &u8(std::uint8_t v) { return raw(&v, 1); }
  Frame &i32(std::int32_t v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return raw(b, 4);
  }
  Frame &u64(std::uint64_t v) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return raw(b, 8);
  }
  Frame &bytes(const std::uint8_t *p, std::size_t n) {
    i32(static_cast<std::int32_t>(n));
    return raw(p, n);
  }
  Frame &bytes(const Bytes &b) { return bytes(b.data(), b.size()); }
  Frame &text(std::string_view s) { return bytes(reinterpret_cast<const std::uint8_t *>(s.data()), s.size()); }

  // Hands the buffer to the core (once) and returns the answer.
  Bytes call(std::int32_t op, bool sync) {
    std::uint8_t *p = data_;
    data_ = nullptr;
    return dispatch(op, p, cap_, len_, sync);
  }
  Bytes call(std::int32_t op) { return call(op, is_sync(op)); }

 private:
  std::int32_t cap_;
  std::int32_t len_ = 0;
  std::uint8_t *data_;
};

// Reads an answer's payload; a read past the end is a malformed answer.
class Answer {
 public:
  explicit Answer(Bytes b) : b_(std::move(b)) {}
  std::uint8_t action() const { return b_.at(0); }
  bool ok() const { return action() == VAULTCORE_ACTION_SUCCESS; }
  std::uint8_t u8() {
    FUZZ_CHECK(pos_ < b_.size());
    return b_[pos_++];
  }
  std::int32_t i32() {
    FUZZ_CHECK(b_.size() - pos_ >= 4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::uint64_t u64() {
    FUZZ_CHECK(b_.size() - pos_ >= 8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
  }
  Bytes bytes() {
    const std::int32_t n = i32();
    FUZZ_CHECK(n >= 0 && static_cast<std::size_t>(n) <= b_.size() - pos_);
    Bytes out(b_.begin() + static_cast<std::ptrdiff_t>(pos_), b_.begin() + static_cast<std::ptrdiff_t>(pos_) + n);
    pos_ += static_cast<std::size_t>(n);
    return out;
  }
  bool at_end() const { return pos_ == b_.size(); }

 private:
  Bytes b_;
  std::size_t pos_ = 1;
};

// Stores the post function and initialises the core (operation 25), once.
inline void start_core() {
  static const bool started = [] {
    vaultcore_store_post_object(&detail::post);
    vaultcore_init_runtime_api(nullptr);
    FUZZ_CHECK(Frame().call(VAULTCORE_OP_INIT_APP).at(0) == VAULTCORE_ACTION_SUCCESS);
    return true;
  }();
  (void)started;
}

}  // namespace fuzz
