#pragma once

#include <QString>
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

// A text or byte string that does not have the form it must have.
class FormatException : public TavException {
public:
    explicit FormatException(const QString& message) : TavException(QStringLiteral("FormatException"), message) {}
};

// An operation that the object's present state does not allow.
class StateError : public TavException {
public:
    explicit StateError(const QString& message) : TavException(QStringLiteral("StateError"), message) {}
};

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
