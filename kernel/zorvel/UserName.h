#pragma once
// User names become parts of paths (home/<user>/...), so a name is checked
// before any path is built from it.
#include <string_view>

namespace zv {

constexpr size_t kLongestUserName = 31;

// True for 1 to 31 characters, each a letter, a digit, '_', '-' or '.', not
// starting with '.'.
bool isValidUserName(std::string_view name);

}  // namespace zv
