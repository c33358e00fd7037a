// The reference-counted handles that cross the ABI (master secret, stream
// sealer, stream opener). An address is the object's own address; the table
// knows every live one with its type, so a dead, foreign or mistyped address
// is refused instead of followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vc {

class MasterSecret;
namespace stream {
class Sealer;
class Opener;
}  // namespace stream

enum class HandleKind : std::uint8_t { masterSecret = 1, streamSealer = 2, streamOpener = 3 };

template <class T>
struct HandleKindOf;
template <>
struct HandleKindOf<MasterSecret> {
  static constexpr HandleKind value = HandleKind::masterSecret;
};
template <>
struct HandleKindOf<stream::Sealer> {
  static constexpr HandleKind value = HandleKind::streamSealer;
};
template <>
struct HandleKindOf<stream::Opener> {
  static constexpr HandleKind value = HandleKind::streamOpener;
};

class HandleTable {
 public:
  static HandleTable &instance();

  // Registers `object` with one reference; returns its address.
  template <class T>
  std::uint64_t adopt(std::shared_ptr<T> object) {
    return adopt_raw(std::static_pointer_cast<void>(object), HandleKindOf<T>::value);
  }

  // Both do nothing for an address that is not a live handle of that kind.
  void retain(std::uint64_t address, HandleKind kind) noexcept;
  void release(std::uint64_t address, HandleKind kind) noexcept;

  // The object, kept alive by the returned pointer; null when the address is
  // not a live handle of that kind.
  template <class T>
  std::shared_ptr<T> find(std::uint64_t address) {
    return std::static_pointer_cast<T>(find_raw(address, HandleKindOf<T>::value));
  }

  std::size_t live_count();

 private:
  struct Entry {
    std::shared_ptr<void> object;
    HandleKind kind;
    std::int64_t refs;
  };
  std::uint64_t adopt_raw(std::shared_ptr<void> object, HandleKind kind);
  std::shared_ptr<void> find_raw(std::uint64_t address, HandleKind kind);

  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace vc
