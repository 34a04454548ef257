// zorvel-passwd: writes a user's password file, home/<user>/code.pass of an
// installation tree. The file holds one line: the password's salted slow hash
// in libcrypt's form (yescrypt, "$y$..."), never the password itself. The
// login screen compares a typed password with it through crypt_r.
//
//   zorvel-passwd ROOT USER   from a terminal: asks for the password twice,
//                             without showing it, and writes the file only
//                             when both answers are the same;
//                             otherwise: reads one line from standard input
//                             (the line end is not part of the password), for
//                             scripts: zorvel-passwd ROOT USER < file
#include <crypt.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "HiddenTerminalInput.h"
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

// A string that is wiped when it goes, for the password and its repetition.
class Secret {
public:
    Secret() = default;
    ~Secret() { explicit_bzero(text.data(), text.size()); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    std::string text;
};

// One line of standard input, without its line end; false at the end of the
// input before any line.
bool readLine(Secret& line) {
    return bool(std::getline(std::cin, line.text));
}

// Asks on the terminal with `prompt` and reads the answer without echo. The
// echo goes off before the prompt shows, so nothing typed after it is shown.
bool askHidden(const std::string& prompt, Secret& answer) {
    zv::HiddenTerminalInput hidden(STDIN_FILENO);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    return readLine(answer);
}

// The password: asked twice on a terminal, or one line of a pipe or file.
// False after a message when there is none or the two answers differ.
bool readPassword(const std::string& user, Secret& password) {
    if (!isatty(STDIN_FILENO)) {
        if (readLine(password)) return true;
        fail("no password on standard input; nothing written");
        return false;
    }
    Secret again;
    if (!askHidden("New password for " + user + ": ", password) || !askHidden("Again: ", again)) {
        fail("no password given; nothing written");
        return false;
    }
    if (password.text != again.text) {
        fail("the two passwords differ; nothing written");
        return false;
    }
    return true;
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
    if (argc != 3)
        return fail("usage: zorvel-passwd ROOT USER  (asks for the password on a terminal, or reads one line "
                    "from standard input)");
    std::filesystem::path root = argv[1];
    std::string user = argv[2];
    if (!desktop::isValidUserName(user))
        return fail("\"" + user + "\" is not a user name: 1 to 31 letters, digits, '_', '-' or '.', not a leading '.'");
    Secret password;
    if (!readPassword(user, password)) return 1;
    std::string hash = hashPassword(password.text);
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
