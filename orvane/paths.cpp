// The one path builder of the shell: every path of the tree is formatted into
// a fixed buffer, cleared first.
#include <cstdarg>
#include <cstring>

#include "orvane/shell.h"

namespace ov {

bool formatPath(char* buffer, int bytes, const char* format, ...) {
    std::memset(buffer, 0, size_t(bytes));
    std::va_list parts;
    va_start(parts, format);
    int length = std::vsnprintf(buffer, size_t(bytes), format, parts);
    va_end(parts);
    return length >= 0 && length < bytes;
}

}  // namespace ov
