/*
 * Maps object addresses to counted entries under one mutex. Lookups, retains and releases all
 * require the kind to match as well as the address.
 */
#include "handles.h"

namespace vc {

HandleTable &HandleTable::instance() {
  // Never destroyed: worker threads and late releases may still reach it
  // while the process exits.
  static HandleTable *const table = new HandleTable();
  return *table;
}

std::uint64_t HandleTable::adopt_raw(std::shared_ptr<void> object, HandleKind kind) {
  // Read before the move below, which leaves `object` null.
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object.get()));
  std::lock_guard lock(mutex_);
  entries_[address] = Entry{std::move(object), kind, 1};
  return address;
}

void HandleTable::retain(std::uint64_t address, HandleKind kind) noexcept {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(address);
  if (it != entries_.end() && it->second.kind == kind) ++it->second.refs;
}

void HandleTable::release(std::uint64_t address, HandleKind kind) noexcept {
  std::shared_ptr<void> last;  // destroyed outside the lock
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end() || it->second.kind != kind) return;
    if (--it->second.refs == 0) {
      // Moving the pointer out first means erase destroys only an empty one; a destructor run here
      // that called the table would deadlock on the mutex.
      last = std::move(it->second.object);
      entries_.erase(it);
    }
  }
}

std::shared_ptr<void> HandleTable::find_raw(std::uint64_t address, HandleKind kind) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(address);
  if (it == entries_.end() || it->second.kind != kind) return nullptr;
  // The copy is made under the lock, so a concurrent final release removes the entry but the
  // object lives until the caller drops its pointer.
  return it->second.object;
}

std::size_t HandleTable::live_count() {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace vc
