#pragma once

#include <cstddef>

namespace dayscan {

/// The start of the first run of at least `length` bytes `byte` in the
/// data (of the whole run, as far as the data goes back); null when there
/// is none. It looks at few of the bytes where runs are rare.
const char* FindRun(const char* data, std::size_t size, char byte, std::size_t length);

}  // namespace dayscan
