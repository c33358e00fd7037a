#pragma once

#include <cstddef>

namespace testavia {

// Overwrites `size` bytes at `data` with zeros in a way the compiler may not
// drop, even when the memory is about to be released.
inline void SecureZero(void* data, std::size_t size)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

} // namespace testavia
