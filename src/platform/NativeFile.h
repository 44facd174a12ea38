#pragma once

#include <cstdint>

namespace os
{

// An open file as the operating system hands it out: a descriptor on POSIX systems, a HANDLE on
// Windows. An integer as wide as a pointer holds either.
using FileHandle = std::intptr_t;
inline constexpr FileHandle noFile = -1;

} // namespace os
