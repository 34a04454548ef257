#pragma once
// User names become parts of paths (home/<user>/...), so a name is checked
// before any path is built from it. One rule for the login screen, the shell,
// the start-up program (--user) and zorvel-passwd; header-only, so a module
// compiles it in without a new export.
#include <cstddef>
#include <string_view>

namespace desktop {

inline constexpr size_t kLongestUserName = 31;

constexpr bool isUserNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// True for 1 to 31 characters, each a letter, a digit, '_', '-' or '.', not
// starting with '.'.
constexpr bool isValidUserName(std::string_view name) {
    if (name.empty() || name.size() > kLongestUserName || name.front() == '.') return false;
    for (char c : name)
        if (!isUserNameCharacter(c)) return false;
    return true;
}

}  // namespace desktop
