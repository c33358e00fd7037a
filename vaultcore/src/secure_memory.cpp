/*
 * Starts the crypto libraries once and manages secret memory on top of libsodium. A GuardedBuffer
 * is closed to access from construction on; a Reader raises a count under the mutex and lowers it
 * on destruction, and the page protection follows that count. assign opens the pages for writing
 * and then restores the state the count calls for.
 */
#include "secure_memory.h"

#include <openssl/crypto.h>
#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace vc {

void crypto_init() {
  // OpenSSL is told not to tear itself down at exit: a worker thread still
  // finishing an operation then never meets a freed digest.
  static const bool ok = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1 &&
                         sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

void secure_zero(void *p, std::size_t n) noexcept {
  // sodium_memzero is used because a plain memset just before a free may be optimised away.
  if (p != nullptr && n != 0) sodium_memzero(p, n);
}

bool ct_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

GuardedBuffer::GuardedBuffer(std::size_t size) : size_(size) {
  crypto_init();
  ptr_ = static_cast<std::uint8_t *>(sodium_malloc(size == 0 ? 1 : size));
  if (ptr_ == nullptr) throw std::bad_alloc();
  std::memset(ptr_, 0, size == 0 ? 1 : size);
  sodium_mprotect_noaccess(ptr_);
}

GuardedBuffer::~GuardedBuffer() {
  // sodium_free makes the pages writable, zeroes them and unmaps them.
  sodium_free(ptr_);
}

void GuardedBuffer::open_read() const {
  std::lock_guard lock(mutex_);
  // Only the first reader changes the protection; with two readers the count goes 0, 1, 2, and
  // close_read shuts the pages when it is back at 0.
  if (readers_++ == 0) sodium_mprotect_readonly(ptr_);
}

void GuardedBuffer::close_read() const {
  std::lock_guard lock(mutex_);
  if (--readers_ == 0) sodium_mprotect_noaccess(ptr_);
}

void GuardedBuffer::assign(ByteView src) {
  if (src.size() != size_) throw std::invalid_argument("guarded buffer size mismatch");
  std::lock_guard lock(mutex_);
  sodium_mprotect_readwrite(ptr_);
  if (size_ != 0) std::memcpy(ptr_, src.data(), size_);
  if (readers_ > 0)
    sodium_mprotect_readonly(ptr_);
  else
    sodium_mprotect_noaccess(ptr_);
}

GuardedBuffer::Reader::Reader(const GuardedBuffer &b) : b_(b) { b_.open_read(); }
GuardedBuffer::Reader::~Reader() { b_.close_read(); }

}  // namespace vc
