#include "password.h"

#include <crypt.h>

#include <cstdlib>
#include <cstring>

namespace {

// A stored hash is one line of at most CRYPT_OUTPUT_SIZE - 1 characters;
// the buffer also holds its line end and the terminating zero.
constexpr int kHashLineBytes = CRYPT_OUTPUT_SIZE + 2;
constexpr char kModernMethodPrefix = '$';

void refuse(const char* fileName, const char* problem) {
    std::fprintf(stderr, "logon: %s: %s; every password is refused\n", fileName, problem);
}

// Reads the first line of `file`, without its line end, as the stored hash.
// Returns the problem with it, or null when it looks like a hash of ours.
const char* readStoredHash(FILE* file, char* line) {
    if (!std::fgets(line, kHashLineBytes, file)) return std::ferror(file) ? "cannot be read" : "holds no password hash";
    size_t length = std::strlen(line);
    bool wholeLine = (length > 0 && line[length - 1] == '\n') || std::feof(file);
    if (!wholeLine) return "its first line is too long for a password hash";
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    if (length == 0) return "holds no password hash";
    // Legacy methods without the prefix (DES and its kin) cut passwords short.
    if (line[0] != kModernMethodPrefix || crypt_checksalt(line) != CRYPT_SALT_OK)
        return "does not hold a password hash of a method this system accepts";
    return nullptr;
}

// Equal lengths and bytes, looking at every byte whatever the first
// difference, so the time taken says nothing about where two texts differ.
bool equalInConstantTime(const char* a, const char* b) {
    size_t length = std::strlen(a);
    if (length != std::strlen(b)) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Hashes `password` with the stored hash as the setting and compares the
// result with it. The hashing state is large, so it lives on the heap.
// crypt_rn is libcrypt's crypt_r that answers an unusable setting with null
// instead of a '*' text; it is called rather than crypt_r because the
// sanitizers intercept crypt_r and cannot reach a libcrypt that arrives with
// a module loaded after the program started (the call jumps to address 0).
bool hashMatches(const char* password, const char* storedHash, const char* fileName) {
    auto* data = static_cast<crypt_data*>(std::calloc(1, sizeof(crypt_data)));
    if (!data) {
        refuse(fileName, "no memory to hash the password");
        return false;
    }
    const char* computed = crypt_rn(password, storedHash, data, int(sizeof(crypt_data)));
    bool usable = computed != nullptr;
    bool matches = usable && equalInConstantTime(computed, storedHash);
    explicit_bzero(data, sizeof(crypt_data));
    std::free(data);
    if (!usable) refuse(fileName, "does not hold a valid password hash");
    return matches;
}

}  // namespace

bool lgPasswordMatchesFile(FILE* file, const char* password, const char* fileName) {
    if (!file) return false;
    char storedHash[kHashLineBytes] = {};
    if (const char* problem = readStoredHash(file, storedHash)) {
        refuse(fileName, problem);
        return false;
    }
    return hashMatches(password, storedHash, fileName);
}
