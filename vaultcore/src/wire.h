// Reading argument buffers and writing answers in the ABI's encodings.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "errors.h"
#include "handles.h"
#include "secure_memory.h"

namespace vc::wire {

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

class ArgReader {
 public:
  explicit ArgReader(ByteView data) : data_(data) {}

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
  ByteView data_;
  std::size_t pos_ = 0;
};

class AnswerWriter {
 public:
  AnswerWriter() { out_.push_back(0); }  // success unless replaced

  void u8(std::uint8_t v) { out_.push_back(v); }
  void boolean(bool v) { out_.push_back(v ? 1 : 0); }
  void i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void bytes(ByteView v) {
    i32(checked_length(v.size()));
    append(out_, v);
  }
  void text(std::string_view s) { bytes(as_bytes(s)); }
  // Writes the length of an n-byte string and returns room for its bytes.
  MutableByteView reserve_bytes(std::size_t n) {
    i32(checked_length(n));
    const std::size_t at = out_.size();
    out_.resize(at + n);
    return MutableByteView(out_.data() + at, n);
  }
  template <class T>
  void owned_handle(std::shared_ptr<T> object, std::int32_t external_size) {
    out_.reserve(out_.size() + 12);  // nothing can fail once the handle is registered
    u64(HandleTable::instance().adopt(std::move(object)));
    i32(external_size);
  }
  void reserve(std::size_t n) { out_.reserve(n); }

  Bytes take() { return std::move(out_); }

 private:
  static std::int32_t checked_length(std::size_t n) {
    if (n > 0x7FFFFFF0u) fail_bad_input("result too large for the ABI");
    return static_cast<std::int32_t>(n);
  }
  Bytes out_;
};

}  // namespace vc::wire
