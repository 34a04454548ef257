// zorvel-passwd writes home/<user>/code.pass as a salted slow hash that
// crypt_r accepts for the password and for nothing else; bad user names are
// refused before any path is built. The demo user's file holds "bramo".
#include <crypt.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTool = ZORVEL_PASSWD_PROGRAM;

int setPassword(const fs::path& root, const std::string& user, const std::string& password) {
    std::string command = "printf '%s\\n' '" + password + "' | '" + kTool.string() + "' '" + root.string() + "' '" +
                          user + "' >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string storedHash(const fs::path& file) {
    std::string text = zv::test::fileBytes(file);
    return text.substr(0, text.find('\n'));
}

bool matches(const std::string& password, const std::string& hash) {
    crypt_data data{};
    const char* again = crypt_r(password.c_str(), hash.c_str(), &data);
    return again && hash == again;
}

TEST(PasswordFileTest, StoresASaltedHashThatOnlyThePasswordMatches) {
    zv::test::TemporaryDirectory root;
    ASSERT_EQ(setPassword(root.path(), "alice", "s3cret"), 0);
    std::string hash = storedHash(root.path() / "home/alice/code.pass");
    EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("s3cret"), std::string::npos);
    EXPECT_TRUE(matches("s3cret", hash));
    EXPECT_FALSE(matches("S3cret", hash));
    EXPECT_FALSE(matches("", hash));

    ASSERT_EQ(setPassword(root.path(), "bob", "s3cret"), 0);
    EXPECT_NE(storedHash(root.path() / "home/bob/code.pass"), hash) << "each file has its own salt";
}

TEST(PasswordFileTest, RefusesNamesThatAreNotUserNames) {
    zv::test::TemporaryDirectory root;
    for (const char* name : {"", "../etc", ".hidden", "a/b", "name with blank", "abcdefghijklmnopqrstuvwxyz0123456"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(setPassword(root.path(), name, "x"), 0);
    }
    EXPECT_FALSE(fs::exists(root.path() / "home"));
}

TEST(PasswordFileTest, DemoUserPasswordIsBramo) {
    std::string hash = storedHash(fs::path(ZORVEL_STAGED_ROOT) / "home/bramo/code.pass");
    EXPECT_TRUE(matches("bramo", hash));
}

}  // namespace
