// zorvel-passwd: writes a user's password file, home/<user>/code.pass of an
// installation tree. The file holds one line: the password's salted slow hash
// in libcrypt's form (yescrypt, "$y$..."), never the password itself. The
// login screen compares a typed password with it through crypt_r.
//
//   zorvel-passwd ROOT USER            reads the password from standard input
//                                      (one line; the line end is not part of it)
#include <crypt.h>
#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "desktop/username.h"

namespace {

// yescrypt, libcrypt's modern default; 0 asks for its default cost.
constexpr char kHashPrefix[] = "$y$";
constexpr unsigned long kDefaultCost = 0;
constexpr size_t kRandomBytes = 16;

int fail(const std::string& message) {
    std::fprintf(stderr, "zorvel-passwd: %s\n", message.c_str());
    return 1;
}

// The hash of `password` with a fresh random salt, or empty on failure.
std::string hashPassword(const std::string& password) {
    char random[kRandomBytes];
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return {};
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn(kHashPrefix, kDefaultCost, random, sizeof random, salt, sizeof salt)) return {};
    crypt_data data{};
    const char* hash = crypt_r(password.c_str(), salt, &data);
    if (!hash || hash[0] == '*') return {};
    std::string result = hash;
    explicit_bzero(&data, sizeof data);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: zorvel-passwd ROOT USER  (the password on standard input)");
    std::filesystem::path root = argv[1];
    std::string user = argv[2];
    if (!desktop::isValidUserName(user))
        return fail("\"" + user + "\" is not a user name: 1 to 31 letters, digits, '_', '-' or '.', not a leading '.'");
    std::string password;
    std::getline(std::cin, password);
    std::string hash = hashPassword(password);
    explicit_bzero(password.data(), password.size());
    if (hash.empty()) return fail("libcrypt could not hash the password");
    std::filesystem::path file = root / "home" / user / "code.pass";
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    out << hash << '\n';
    if (!out.flush()) return fail("cannot write " + file.string());
    std::printf("zorvel-passwd: wrote %s\n", file.c_str());
    return 0;
}
