// The failures that operations raise inside the core. The dispatcher turns
// them into answers: CryptoFailure into `CryptoError` (action 1) for the
// operations that have that error type, TextFailure into a text error for the
// update operations, anything else into a panic (action 3).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace vc {

enum class CryptoError : std::int32_t { badInput = 0, authFailed = 1 };

class CryptoFailure : public std::exception {
 public:
  CryptoFailure(CryptoError code, std::string detail)
      : code_(code), text_(std::string(code == CryptoError::badInput ? "CryptoError.badInput"
                                                                     : "CryptoError.authFailed") +
                           ": " + std::move(detail)) {}
  CryptoError code() const noexcept { return code_; }
  const char *what() const noexcept override { return text_.c_str(); }

 private:
  CryptoError code_;
  std::string text_;
};

[[noreturn]] inline void fail_bad_input(const char *why) {
  throw CryptoFailure(CryptoError::badInput, why);
}
[[noreturn]] inline void fail_auth(const char *why) {
  throw CryptoFailure(CryptoError::authFailed, why);
}

// The error of the update operations: a message text.
class TextFailure : public std::exception {
 public:
  explicit TextFailure(std::string message) : message_(std::move(message)) {}
  const char *what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace vc
