// The operation table: decodes an operation's arguments, runs it and encodes
// its answer (action byte and payload). Knows nothing of buffers' ownership,
// threads or posting; abi.cpp does that.
#pragma once

#include <cstdint>
#include <optional>

#include "handles.h"
#include "secure_memory.h"
#include "wire.h"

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

// An operation's answer: bytes of its own, or a span of the argument buffer
// (a stream piece sealed or opened in place), valid while that buffer lives.
class Answer {
 public:
  Answer() = default;
  explicit Answer(wire::OutBuffer own) : own_(std::move(own)) {}
  Answer(ByteView in_args, bool args_secret) : in_args_(in_args), args_secret_(args_secret) {}

  ByteView bytes() const noexcept { return in_args_.data() ? in_args_ : own_.view(); }
  // Empty only when not even a panic answer could be built (memory
  // exhausted); callers then send out_of_memory_answer().
  bool empty() const noexcept { return bytes().empty(); }
  // Whether the argument buffer may hold a secret and must be wiped when
  // freed: always, except after a piece was sealed over its plaintext.
  bool args_secret() const noexcept { return args_secret_; }
  // The answer as bytes of its own (copied out of the argument buffer if it
  // is there).
  wire::OutBuffer take();

 private:
  wire::OutBuffer own_;
  ByteView in_args_;
  bool args_secret_ = true;
};

// Runs `op` over the first `length` bytes of `buffer` (the argument buffer
// with its spare capacity and slack, which the operation may write its answer
// into). Never throws: failures become error or panic answers.
Answer run(std::int32_t op, MutableByteView buffer, std::size_t length, Mode mode) noexcept;

// The same over a copy of `args`, the answer copied out (tests, benchmarks).
Bytes run(std::int32_t op, ByteView args, Mode mode);

// The answer for an argument buffer that cannot be read as a whole (length
// past the capacity, capacity mismatch, unknown address): CryptoError.badInput
// for operations with that error type, else a panic naming `why`.
// `readable` is what can safely be read of the buffer (possibly nothing):
// when it holds a lent handle's address, that reference is given back.
Answer reject(std::int32_t op, const char *why, ByteView readable) noexcept;

// For a call that will never run (dropped at shutdown, or not queued for
// want of memory): gives back the reference lent with it, when `readable`
// (what can safely be read of its buffer) holds a lent handle's address.
void abandon(std::int32_t op, ByteView readable) noexcept;

// A panic answer built without allocating, for when memory is exhausted.
ByteView out_of_memory_answer() noexcept;

}  // namespace vc::dispatch
