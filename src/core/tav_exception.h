#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <typeinfo>

namespace tav {

// Base of the application's named failures. what() is the type name, ": " and
// the message, e.g. "InvalidIdentifierException: malformed asset id".
class TavException : public std::exception {
public:
    TavException(QString typeName, QString message)
        : m_typeName(std::move(typeName)), m_message(std::move(message)),
          m_what((m_typeName + QStringLiteral(": ") + m_message).toStdString()) {}

    const char* what() const noexcept override { return m_what.c_str(); }
    const QString& typeName() const noexcept { return m_typeName; }
    const QString& message() const noexcept { return m_message; }
    QString text() const { return QString::fromStdString(m_what); }

protected:
    // For types whose text form is not "<type>: <message>".
    TavException(QString typeName, QString message, std::string what)
        : m_typeName(std::move(typeName)), m_message(std::move(message)), m_what(std::move(what)) {}

private:
    QString m_typeName;
    QString m_message;
    std::string m_what;
};

// A type's name as a template argument.
template <std::size_t N>
struct ExceptionName {
    constexpr ExceptionName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// A named failure that is a message and nothing more: one line declares a
// type of its own, `using CoreStateError = NamedException<"CoreStateError">;`,
// whose what() is "CoreStateError: <message>". Two names are two types.
template <ExceptionName Name>
class NamedException : public TavException {
public:
    explicit NamedException(const QString& message) : TavException(QString::fromLatin1(Name.value), message) {}
};

// A text or byte string that does not have the form it must have.
using FormatException = NamedException<"FormatException">;

// An operation that the object's present state does not allow.
using StateError = NamedException<"StateError">;

// Text of any exception, for diagnostics and for QML.
inline QString exceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The kind of an exception without its message, for diagnostics that must not
// carry what the message may quote: the type name of a named failure, else
// the C++ type's name.
inline QString exceptionTypeName(const std::exception& e)
{
    if (const auto* named = dynamic_cast<const TavException*>(&e))
        return named->typeName();
    return QString::fromLatin1(typeid(e).name());
}

} // namespace tav
