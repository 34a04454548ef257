/*
 * Checks user names against an allowed character set, a length limit and a leading-dot rule.
 */
#include "kernel/zorvel/UserName.h"

#include <algorithm>

namespace zv {

namespace {

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

}  // namespace

bool isValidUserName(std::string_view name) {
    // A leading dot is refused, so neither "." nor ".." passes.
    return !name.empty() && name.size() <= kLongestUserName && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

}  // namespace zv
