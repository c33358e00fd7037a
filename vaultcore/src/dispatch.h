// The operation table: decodes an operation's arguments, runs it and encodes
// its answer (action byte and payload). Knows nothing of buffers' ownership,
// threads or posting; abi.cpp does that.
#pragma once

#include <cstdint>
#include <optional>

#include "handles.h"
#include "secure_memory.h"

namespace vc::dispatch {

enum class Mode { sync, async };
enum class ErrorType { none, crypto, text };

struct OpInfo {
  std::int32_t number;
  const char *name;
  Mode mode;
  ErrorType error;
  std::optional<HandleKind> lent;          // the first argument is a lent handle of this kind
  std::optional<HandleKind> owned_result;  // the result is an owned handle of this kind
};

// Null for a number that is not an operation.
const OpInfo *find(std::int32_t op) noexcept;

// Runs `op` over `args`. Never throws: failures become error or panic
// answers. Returns an empty vector only when not even a panic answer could be
// built (memory exhausted); callers then send kOutOfMemoryAnswer.
Bytes run(std::int32_t op, ByteView args, Mode mode) noexcept;

// The answer for an argument buffer that cannot be read as a whole (length
// past the capacity, capacity mismatch, unknown address): CryptoError.badInput
// for operations with that error type, else a panic naming `why`.
// `readable` is what can safely be read of the buffer (possibly nothing):
// when it holds a lent handle's address, that reference is given back.
Bytes reject(std::int32_t op, const char *why, ByteView readable) noexcept;

// For a call that will never run (dropped at shutdown, or not queued for
// want of memory): gives back the reference lent with it, when `readable`
// (what can safely be read of its buffer) holds a lent handle's address.
void abandon(std::int32_t op, ByteView readable) noexcept;

// A panic answer built without allocating, for when memory is exhausted.
ByteView out_of_memory_answer() noexcept;

}  // namespace vc::dispatch
