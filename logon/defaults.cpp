#include "defaults.h"

#include <cstring>

namespace {

constexpr char kBuiltInUserName[] = "bramo";
constexpr char kBuiltInPassword[] = "bramo";
constexpr char kUserNameKey[] = "user";
constexpr char kPasswordKey[] = "password";
constexpr int kLineBytes = 256;  // 255 characters and the line end's room
constexpr char kBlanks[] = " \t\r\n";

bool isBlank(char c) { return c != '\0' && std::strchr(kBlanks, c) != nullptr; }

// The text from `begin` to `end` without blanks at either side, in place:
// returns its first character and ends it with a zero.
char* trimmed(char* begin, char* end) {
    while (begin < end && isBlank(*begin)) ++begin;
    while (end > begin && isBlank(end[-1])) --end;
    *end = '\0';
    return begin;
}

void complain(const char* fileName, int lineNumber, const char* problem) {
    std::fprintf(stderr, "logon: %s:%d: %s; the line is ignored\n", fileName, lineNumber, problem);
}

// After a read that filled the buffer without its line end: true when the
// line ended right there; otherwise skips the rest of the line, false.
bool lineEndsHere(FILE* file) {
    int c = std::fgetc(file);
    if (c == EOF || c == '\n') return true;
    while (c != EOF && c != '\n') c = std::fgetc(file);
    return false;
}

// The field a key names, or null.
char* fieldOfKey(LgDefaults* defaults, const char* key) {
    if (std::strcmp(key, kUserNameKey) == 0) return defaults->userName;
    if (std::strcmp(key, kPasswordKey) == 0) return defaults->password;
    return nullptr;
}

void applyLine(char* line, const char* fileName, int lineNumber, LgDefaults* defaults) {
    char* end = line + std::strlen(line);
    char* content = trimmed(line, end);
    if (content[0] == '\0' || content[0] == '#') return;
    char* equals = std::strchr(content, '=');
    if (!equals) return complain(fileName, lineNumber, "expected \"key = value\"");
    char* key = trimmed(content, equals);
    char* value = trimmed(equals + 1, equals + 1 + std::strlen(equals + 1));
    char* field = fieldOfKey(defaults, key);
    if (!field) return complain(fileName, lineNumber, "unknown key (the keys are \"user\" and \"password\")");
    if (std::strlen(value) >= size_t(kLgFieldBytes))
        return complain(fileName, lineNumber, "value longer than 31 characters");
    std::memcpy(field, value, std::strlen(value) + 1);
}

}  // namespace

LgDefaults lgBuiltInDefaults(void) {
    LgDefaults defaults{};
    std::memcpy(defaults.userName, kBuiltInUserName, sizeof kBuiltInUserName);
    std::memcpy(defaults.password, kBuiltInPassword, sizeof kBuiltInPassword);
    return defaults;
}

void lgReadDefaults(FILE* file, const char* fileName, LgDefaults* defaults) {
    if (!file) return;
    char line[kLineBytes];
    for (int lineNumber = 1; std::fgets(line, sizeof line, file); ++lineNumber) {
        bool wholeLine = std::strchr(line, '\n') != nullptr || lineEndsHere(file);
        if (!wholeLine) {
            complain(fileName, lineNumber, "line longer than 255 characters");
            continue;
        }
        applyLine(line, fileName, lineNumber, defaults);
    }
}
