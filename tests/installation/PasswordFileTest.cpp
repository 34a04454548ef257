// zorvel-passwd writes home/<user>/code.pass as a salted slow hash that
// crypt_r accepts for the password and for nothing else; bad user names are
// refused before any path is built. From a terminal it asks twice without
// echo; from a pipe it reads one line. The demo user's file holds "bramo".
#include <crypt.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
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

TEST(PasswordFileTest, AnEmptyInputWritesNothing) {
    zv::test::TemporaryDirectory root;
    std::string command = "'" + kTool.string() + "' '" + root.path().string() + "' alice </dev/null >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    EXPECT_NE(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
    EXPECT_FALSE(fs::exists(root.path() / "home/alice/code.pass")) << "no line is not an empty password";
}

// The tool on a pseudo-terminal, as a user at a shell runs it: everything it
// shows on the terminal is kept, and lines are typed when it asks.
class TerminalSession {
public:
    TerminalSession(const fs::path& root, const std::string& user) {
        m_pid = forkpty(&m_terminal, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            execl(kTool.c_str(), kTool.c_str(), root.c_str(), user.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalSession() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0) close(m_terminal);
    }

    // Waits until the terminal shows `prompt` (after what was already
    // answered), then types `line` and Enter. False when it never asks.
    bool answer(const std::string& prompt, const std::string& line) {
        if (!readUntil(prompt)) return false;
        m_answered = m_shown.size();
        std::string typed = line + "\n";
        return write(m_terminal, typed.data(), typed.size()) == ssize_t(typed.size());
    }

    // Reads what is left and returns the exit status.
    int finish() {
        readUntil({});
        int raw = 0;
        waitpid(m_pid, &raw, 0);
        m_exited = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    const std::string& shown() const { return m_shown; }

private:
    // Reads until `wanted` appears after the last answer, or until the tool
    // closes the terminal when `wanted` is empty. Waits at most kPatience
    // for each piece, so that a tool that never asks fails instead of hanging.
    bool readUntil(const std::string& wanted) {
        constexpr auto kPatience = std::chrono::seconds(30);
        while (wanted.empty() || m_shown.find(wanted, m_answered) == std::string::npos) {
            pollfd ready{m_terminal, POLLIN, 0};
            if (poll(&ready, 1, int(std::chrono::milliseconds(kPatience).count())) <= 0) return false;
            char buffer[256];
            ssize_t count = read(m_terminal, buffer, sizeof buffer);
            if (count <= 0) return wanted.empty();  // EIO once the tool has closed the terminal
            m_shown.append(buffer, size_t(count));
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_terminal = -1;
    bool m_exited = false;
    std::string m_shown;
    size_t m_answered = 0;
};

TEST(PasswordFileTest, FromATerminalItAsksTwiceWithoutEcho) {
    zv::test::TemporaryDirectory root;
    TerminalSession session(root.path(), "alice");
    ASSERT_TRUE(session.answer("New password for alice: ", "s3cret")) << session.shown();
    ASSERT_TRUE(session.answer("Again: ", "s3cret")) << session.shown();
    EXPECT_EQ(session.finish(), 0) << session.shown();
    EXPECT_EQ(session.shown().find("s3cret"), std::string::npos) << "echoed: " << session.shown();
    EXPECT_TRUE(matches("s3cret", storedHash(root.path() / "home/alice/code.pass")));
}

TEST(PasswordFileTest, FromATerminalTwoDifferentAnswersWriteNothing) {
    zv::test::TemporaryDirectory root;
    TerminalSession session(root.path(), "alice");
    ASSERT_TRUE(session.answer("New password for alice: ", "s3cret")) << session.shown();
    ASSERT_TRUE(session.answer("Again: ", "s3cert")) << session.shown();
    EXPECT_NE(session.finish(), 0);
    EXPECT_NE(session.shown().find("the two passwords differ"), std::string::npos) << session.shown();
    EXPECT_FALSE(fs::exists(root.path() / "home/alice/code.pass"));
}

TEST(PasswordFileTest, DemoUserPasswordIsBramo) {
    std::string hash = storedHash(fs::path(ZORVEL_STAGED_ROOT) / "home/bramo/code.pass");
    EXPECT_TRUE(matches("bramo", hash));
}

}  // namespace
