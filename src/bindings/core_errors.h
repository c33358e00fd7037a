#pragma once

// The failures of the native core bindings. Each is a TavException whose
// what() is "<type>: <message>", except the two values the core itself raises
// (CryptoError and the update operations' text), whose text is their own.

#include "core/named_exception.h"

#include <QByteArray>
#include <QString>

namespace tav {

// The bindings are used in a state that does not allow it: not initialised,
// initialised twice, or bound to a core of another interface.
using CoreStateError = NamedException<"CoreStateError">;

// An export the bindings cannot start without is missing: the library that was
// opened is probably not the core.
using CoreArgumentError = NamedException<"CoreArgumentError">;

// The core library file could not be opened.
using LibraryOpenError = NamedException<"LibraryOpenError">;

// An export was not found in the opened library.
using ExportLookupError = NamedException<"ExportLookupError">;

// The core panicked while running a call; the message is the core's.
using CorePanicError = NamedException<"CorePanicError">;

// The core answered an error to an operation that has no error type. The raw
// answer is kept for diagnostics.
class CoreGenericError : public TavException {
public:
    CoreGenericError(int operation, QByteArray answer)
        : TavException(QStringLiteral("CoreGenericError"),
                       QStringLiteral("operation %1 answered an error although it has no error type (%2 bytes)")
                           .arg(operation)
                           .arg(answer.size())),
          m_answer(std::move(answer)) {}
    const QByteArray& answer() const noexcept { return m_answer; }

private:
    QByteArray m_answer;
};

// The answer did not follow the call protocol: an end of stream, or an action
// byte the bindings do not know.
using CoreProtocolError = NamedException<"CoreProtocolError">;

// The answer's payload could not be decoded: cut short, a negative length, an
// enumeration index out of range or malformed UTF-8.
using CoreDecodeError = NamedException<"CoreDecodeError">;

// A disposed handle was lent to a call; nothing was sent to the core.
class DisposedHandleError : public TavException {
public:
    explicit DisposedHandleError(const QString& handleType)
        : TavException(QStringLiteral("DisposedHandleError"),
                       QStringLiteral("this %1 was disposed and can no longer be used").arg(handleType)) {}
};

// The error of every failed cryptographic operation. Its text form is
// "CryptoError." followed by the value's name.
class CryptoError : public TavException {
public:
    enum Value { badInput = 0, authFailed = 1 };
    static constexpr int valueCount = 2;

    explicit CryptoError(Value value)
        : TavException(QStringLiteral("CryptoError"), name(value),
                       (QStringLiteral("CryptoError.") + name(value)).toStdString()),
          m_value(value) {}

    Value value() const noexcept { return m_value; }
    static QString name(Value value) { return value == authFailed ? QStringLiteral("authFailed") : QStringLiteral("badInput"); }

private:
    Value m_value;
};

// The error of the update operations: the core's own message, raised as it is.
class CoreMessageError : public TavException {
public:
    explicit CoreMessageError(const QString& message)
        : TavException(QStringLiteral("CoreMessageError"), message, message.toStdString()) {}
};

} // namespace tav
