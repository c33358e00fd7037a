// Reading argument buffers and writing answers in the ABI's encodings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "errors.h"
#include "handles.h"
#include "secure_memory.h"

namespace vc::wire {

// Room that every argument buffer has after its capacity, unseen by the
// client: a stream piece sealed in place in the buffer writes its tag there.
inline constexpr std::size_t kArgSlack = 16;

// The bytes of an answer. Unlike Bytes, growing does not zero what it grows
// into (the writer fills it), and an answer marked public (ciphertext, public
// keys) is not wiped when freed; any other answer is, and so is every block
// it outgrows.
class OutBuffer {
 public:
  OutBuffer() = default;
  ~OutBuffer() { release(); }
  OutBuffer(OutBuffer &&o) noexcept
      : p_(std::exchange(o.p_, nullptr)), size_(std::exchange(o.size_, 0)), cap_(std::exchange(o.cap_, 0)),
        secret_(o.secret_) {}
  OutBuffer &operator=(OutBuffer &&o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
      size_ = std::exchange(o.size_, 0);
      cap_ = std::exchange(o.cap_, 0);
      secret_ = o.secret_;
    }
    return *this;
  }
  OutBuffer(const OutBuffer &) = delete;
  OutBuffer &operator=(const OutBuffer &) = delete;

  const std::uint8_t *data() const noexcept { return p_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  ByteView view() const noexcept { return {p_, size_}; }

  void mark_public() noexcept { secret_ = false; }

  void reserve(std::size_t n) {
    if (n <= cap_) return;
    auto *q = new std::uint8_t[n];
    if (size_) std::memcpy(q, p_, size_);
    release();
    p_ = q;
    cap_ = n;
  }
  // Extends the size by n and returns the new bytes, not initialised.
  std::uint8_t *extend(std::size_t n) {
    if (n > cap_ - size_) reserve(std::max(size_ + n, 2 * cap_));
    std::uint8_t *at = p_ + size_;
    size_ += n;
    return at;
  }
  void append(ByteView v) {
    if (!v.empty()) std::memcpy(extend(v.size()), v.data(), v.size());
  }

 private:
  void release() noexcept {
    if (p_ == nullptr) return;
    if (secret_) secure_zero(p_, size_);
    delete[] p_;
    p_ = nullptr;
  }
  std::uint8_t *p_ = nullptr;
  std::size_t size_ = 0;
  std::size_t cap_ = 0;
  bool secret_ = true;
};

// A handle lent to one call: keeps the object alive and gives back the
// reference the client raised for the call when the call is done.
template <class T>
class Lent {
 public:
  Lent(std::shared_ptr<T> object, std::uint64_t address) : object_(std::move(object)), address_(address) {}
  ~Lent() { HandleTable::instance().release(address_, HandleKindOf<T>::value); }
  Lent(const Lent &) = delete;
  Lent &operator=(const Lent &) = delete;
  T &operator*() const noexcept { return *object_; }
  T *operator->() const noexcept { return object_.get(); }

 private:
  std::shared_ptr<T> object_;
  std::uint64_t address_;
};

// Reads the arguments (the first `length` bytes of the buffer); the buffer
// itself, spare capacity and slack included, stays writable for answers
// written in place.
class ArgReader {
 public:
  ArgReader(MutableByteView buffer, std::size_t length) : buffer_(buffer), data_(buffer.first(length)) {}

  std::uint8_t u8() {
    need(1);
    return data_[pos_++];
  }
  std::int32_t i32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::uint64_t u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return v;
  }
  // A view into the argument buffer, valid while the buffer lives.
  ByteView bytes() {
    const std::int32_t n = i32();
    if (n < 0) fail_bad_input("negative byte string length");
    need(static_cast<std::size_t>(n));
    ByteView v = data_.subspan(pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  std::string_view text() {
    ByteView b = bytes();
    return {reinterpret_cast<const char *>(b.data()), b.size()};
  }
  // A byte string that may be overwritten in place (once every argument has
  // been read), and the room in the buffer from its first byte on.
  MutableByteView mutable_bytes() {
    const ByteView b = bytes();
    return {buffer_.data() + (b.data() - buffer_.data()), b.size()};
  }
  std::size_t room_from(const std::uint8_t *p) const noexcept {
    return buffer_.size() - static_cast<std::size_t>(p - buffer_.data());
  }
  template <class T>
  Lent<T> handle() {
    const std::uint64_t address = u64();
    auto object = HandleTable::instance().find<T>(address);
    if (!object) fail_bad_input("not a live handle of this type");
    return Lent<T>(std::move(object), address);
  }
  void end() const {
    if (pos_ != data_.size()) fail_bad_input("bytes left after the arguments");
  }

 private:
  void need(std::size_t n) const {
    if (n > data_.size() - pos_) fail_bad_input("argument buffer too short");
  }
  MutableByteView buffer_;
  ByteView data_;
  std::size_t pos_ = 0;
};

// Writes a success answer: its own bytes, or a span of the argument buffer
// (a stream piece sealed or opened in place).
class AnswerWriter {
 public:
  AnswerWriter() { out_.append(kSuccess); }

  void u8(std::uint8_t v) { out_.append(ByteView(&v, 1)); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  void i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
    out_.append(b);
  }
  void u64(std::uint64_t v) {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    out_.append(b);
  }
  void bytes(ByteView v) {
    i32(checked_length(v.size()));
    out_.append(v);
  }
  void text(std::string_view s) { bytes(as_bytes(s)); }
  // Writes the length of an n-byte string and returns room for its bytes,
  // which the caller must fill (or throw).
  MutableByteView reserve_bytes(std::size_t n) {
    i32(checked_length(n));
    return MutableByteView(out_.extend(n), n);
  }
  template <class T>
  void owned_handle(std::shared_ptr<T> object, std::int32_t external_size) {
    out_.reserve(out_.size() + 12);  // nothing can fail once the handle is registered
    u64(HandleTable::instance().adopt(std::move(object)));
    i32(external_size);
  }
  void reserve(std::size_t n) { out_.reserve(n); }
  // The answer holds nothing secret: it is not wiped when freed.
  void mark_public() noexcept { out_.mark_public(); }

  // The answer is the byte string `value` of the argument buffer, preceded by
  // the action and length written over the 5 bytes before it (its own length
  // field and the byte before, both read already). `args_secret` tells
  // whether the buffer still holds a secret afterwards.
  void in_args(MutableByteView value, bool args_secret) {
    const auto n = static_cast<std::uint32_t>(checked_length(value.size()));
    std::uint8_t *head = value.data() - 5;
    head[0] = kSuccess[0];
    for (int i = 0; i < 4; ++i) head[1 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    in_args_ = ByteView(head, 5 + value.size());
    args_secret_ = args_secret;
  }

  OutBuffer take() { return std::move(out_); }
  ByteView in_args() const noexcept { return in_args_; }
  bool args_secret() const noexcept { return args_secret_; }

 private:
  static constexpr std::uint8_t kSuccess[1] = {0};
  static std::int32_t checked_length(std::size_t n) {
    if (n > 0x7FFFFFF0u) fail_bad_input("result too large for the ABI");
    return static_cast<std::int32_t>(n);
  }
  OutBuffer out_;
  ByteView in_args_;
  bool args_secret_ = true;
};

}  // namespace vc::wire
