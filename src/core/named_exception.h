#pragma once

#include "core/tav_exception.h"

#include <algorithm>
#include <cstddef>

namespace tav {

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

} // namespace tav
