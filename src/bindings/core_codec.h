#pragma once

// The call encoding of the native core: arguments written into a buffer in the
// core's memory, and answers read back from their bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace tav {

class OpaqueHandle;

// One argument of a call. Byte strings and texts travel as a 32-bit length and
// their bytes, an unsigned 8-bit integer as one byte, a lent handle as its
// 64-bit address.
//
// Arguments carry passphrases and secret keys, so an argument wipes its bytes
// when it goes (wipeBytes): a text's UTF-8 encoding always, a byte string when
// the argument holds the last reference to it. A caller that kept its own
// copy keeps it intact and wipes it itself.
class CallArg {
public:
    static CallArg bytes(QByteArray value) { return CallArg(std::move(value)); }
    static CallArg text(const QString& value) { return CallArg(value.toUtf8()); }
    static CallArg u8(std::uint8_t value) { return CallArg(value); }
    // The handle is only read while the call is serialised.
    static CallArg handle(const OpaqueHandle& value) { return CallArg(&value); }

    CallArg(const CallArg&) = default;
    CallArg(CallArg&&) noexcept = default;
    // Not assignable: an assignment would let go of bytes without wiping them.
    CallArg& operator=(const CallArg&) = delete;
    CallArg& operator=(CallArg&&) = delete;
    ~CallArg();

    const std::variant<QByteArray, std::uint8_t, const OpaqueHandle*>& value() const { return m_value; }

    // Called with an argument's bytes just before they are overwritten, so that
    // tests can see which arguments are wiped; null (the default) in the
    // application. Returns the observer it replaces.
    using WipeObserver = void (*)(QByteArrayView bytes);
    static WipeObserver setWipeObserver(WipeObserver observer);

private:
    template <typename T>
    explicit CallArg(T value) : m_value(std::move(value)) {}

    std::variant<QByteArray, std::uint8_t, const OpaqueHandle*> m_value;
};

// The core's two buffer exports; each is looked up when first needed.
struct BufferFunctions {
    std::function<std::uint8_t*(std::int32_t capacity)> bytesNew;
    std::function<std::uint8_t*(std::uint8_t* address, std::int32_t oldCapacity, std::int32_t newCapacity)> bytesResize;
};

// A serialised call, ready to be dispatched once; from then on the buffer is
// the core's.
struct ArgumentBuffer {
    std::uint8_t* address = nullptr;
    std::int32_t capacity = 0;
    std::int32_t length = 0;
};

// Makes a buffer of 8 bytes and writes the arguments in order, growing the
// buffer before a write that would reach its capacity to the larger of the
// needed length and twice the capacity. Every check that can fail (a disposed
// handle, an argument too long for a 32-bit length) runs before the core is
// called. The buffer is grown to its final size and the handles are lent before
// the first byte is written: the core has no export to take back a buffer that
// is never dispatched, so one left behind by a failure holds no argument.
ArgumentBuffer serializeArguments(const BufferFunctions& core, const std::vector<CallArg>& args);

// What an error answer of an operation decodes to.
enum class ErrorType {
    none,   // the operation has no error type: a generic failure
    crypto, // a CryptoError index
    text,   // the core's message (the update operations)
};

// Reads an answer's payload. Every read checks the bytes left and throws
// CoreDecodeError when the answer is cut short or malformed.
class AnswerReader {
public:
    explicit AnswerReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::uint8_t u8();
    bool boolean();
    std::int32_t i32();
    std::uint64_t u64();
    // A byte string, copied into an array the caller owns.
    QByteArray bytes();
    // A byte string that must hold UTF-8.
    QString text();
    QStringList texts();
    // A 32-bit index into an enumeration of `count` values.
    int enumIndex(int count, const char* enumeration);

private:
    QByteArrayView take(qsizetype n, const char* what);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// Reads the action byte of an answer. Success gives a reader over the result;
// an error raises the operation's error (CryptoError, CoreMessageError or
// CoreGenericError), a panic CorePanicError with the core's message, and an end
// of stream or an unknown action CoreProtocolError.
AnswerReader openAnswer(QByteArrayView answer, int operation, ErrorType errors);

} // namespace tav
