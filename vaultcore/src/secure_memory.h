// Guarded memory and zeroing byte buffers.
//
// Every byte string inside the core is a `Bytes`: a vector whose storage is
// overwritten with zeros before it is given back to the allocator, so no
// secret outlives the value that held it (growth included). Master secrets
// live in a `GuardedBuffer`: libsodium's guarded allocation (guard pages,
// canary, locked pages), inaccessible while nobody reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vc {

void crypto_init();  // idempotent, thread-safe; every entry point calls it

void secure_zero(void *p, std::size_t n) noexcept;

// Constant-time equality of two buffers of public, equal-or-not lengths.
bool ct_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept;

template <class T>
struct ZeroingAllocator {
  using value_type = T;
  ZeroingAllocator() noexcept = default;
  template <class U>
  ZeroingAllocator(const ZeroingAllocator<U> &) noexcept {}
  T *allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T *p, std::size_t n) noexcept {
    secure_zero(p, n * sizeof(T));
    std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  bool operator==(const ZeroingAllocator<U> &) const noexcept { return true; }
};

using Bytes = std::vector<std::uint8_t, ZeroingAllocator<std::uint8_t>>;
using ByteView = std::span<const std::uint8_t>;
using MutableByteView = std::span<std::uint8_t>;

inline ByteView as_bytes(std::string_view s) noexcept {
  return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}
inline Bytes to_bytes(ByteView v) { return Bytes(v.begin(), v.end()); }
inline void append(Bytes &out, ByteView v) { out.insert(out.end(), v.begin(), v.end()); }

// A trivially copyable value (a key, an array of keys) that is zeroed when it
// goes out of scope, whichever way: an exception on the way out included.
template <class T>
struct Wiped {
  static_assert(std::is_trivially_copyable_v<T>);
  T value{};
  Wiped() = default;
  Wiped(const Wiped &) = delete;
  Wiped &operator=(const Wiped &) = delete;
  ~Wiped() { secure_zero(&value, sizeof value); }
};

// A text that is zeroed when dropped (phrases). Its characters always live in
// a zeroing heap buffer: a std::string keeps short texts inside the object
// itself (and leaves a copy there when it grows), where no allocator wipes.
class SecretString {
 public:
  SecretString() = default;

  const char *data() const noexcept { return chars_.data(); }
  std::size_t size() const noexcept { return chars_.size(); }
  bool empty() const noexcept { return chars_.empty(); }
  std::string_view view() const noexcept { return {chars_.data(), chars_.size()}; }

  void reserve(std::size_t n) { chars_.reserve(n); }
  void push_back(char c) { chars_.push_back(c); }
  void append(std::string_view s) { chars_.insert(chars_.end(), s.begin(), s.end()); }

 private:
  std::vector<char, ZeroingAllocator<char>> chars_;
};

// A fixed-size secret in libsodium guarded memory. The pages are
// inaccessible (PROT_NONE) except while a Reader or a write() is active.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size);  // zero-filled; throws std::bad_alloc
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer &) = delete;
  GuardedBuffer &operator=(const GuardedBuffer &) = delete;

  std::size_t size() const noexcept { return size_; }

  class Reader {
   public:
    explicit Reader(const GuardedBuffer &b);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    ByteView bytes() const noexcept { return {b_.ptr_, b_.size_}; }

   private:
    const GuardedBuffer &b_;
  };

  Reader read() const { return Reader(*this); }
  // Copies `src` (exactly size() bytes) into the buffer.
  void assign(ByteView src);

 private:
  void open_read() const;
  void close_read() const;

  std::uint8_t *ptr_;
  std::size_t size_;
  mutable std::mutex mutex_;
  mutable int readers_ = 0;
};

}  // namespace vc
