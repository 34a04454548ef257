// The login screen's readers of the installation's files: the labels file,
// the pre-filled texts' setting and the stored password hash. Files are
// given as in-memory streams; what is named on stderr is checked where the
// message is the behaviour.
#include <crypt.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "logon/defaults.h"
#include "logon/labels.h"
#include "logon/password.h"
#include "support/PngPixels.h"

namespace {

// An in-memory file holding `text`, closed when the holder goes.
class TextFile {
public:
    // The text is copied into m_text, so the buffer fmemopen reads from lives as long as the
    // stream. An empty text is never passed as size zero; instead fmemopen is given a null buffer
    // of one byte that it allocates itself.
    explicit TextFile(const std::string& text) : m_text(text) {
        m_file = fmemopen(m_text.empty() ? nullptr : m_text.data(), m_text.empty() ? 1 : m_text.size(), "r");
    }
    ~TextFile() {
        if (m_file) std::fclose(m_file);
    }
    // Copying is deleted, so two holders can never close the same stream.
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    FILE* get() const { return m_file; }

private:
    std::string m_text;
    FILE* m_file = nullptr;
};

// A file's text and the two texts read from it: the labels of the two
// fields, or the two pre-filled texts.
struct TwoTextsCase {
    const char* name;
    std::string text;
    const char* userName;
    const char* password;
};

// Reads labels from text held in memory. The 'x' fill means any field the reader leaves unset
// would show up in the result.
LgLabels readLabels(const std::string& text) {
    TextFile file(text);
    LgLabels labels;
    std::memset(&labels, 'x', sizeof labels);  // nothing of this may show through
    lgReadLabels(file.get(), &labels);
    return labels;
}

// Both CR LF and LF line ends are stripped, and a file that ends without one still counts. Missing
// lines leave their field empty; for example, "\n\r\n" gives two empty fields, with no read before
// the start of a line.
TEST(LogonLabelsTest, LinesLoseTheirLineEndOfEitherForm) {
    const TwoTextsCase cases[] = {
        {"CR LF", "User name\r\nPassword\r\n", "User name", "Password"},
        {"LF only keeps the last letters", "User name\nPassword\n", "User name", "Password"},
        {"the shipped mix", "User name\r\nPassword\n", "User name", "Password"},
        {"no line end at the end", "Name\nWord", "Name", "Word"},
        {"short lines never underflow", "\n\r\n", "", ""},
        {"one-letter lines", "a\nb\r\n", "a", "b"},
        {"a lone CR", "\r", "", ""},
        {"one line only", "Name\n", "Name", ""},
        {"an empty file", "", "", ""},
    };
    for (const TwoTextsCase& c : cases) {
        SCOPED_TRACE(c.name);
        LgLabels labels = readLabels(c.text);
        EXPECT_STREQ(labels.userName, c.userName);
        EXPECT_STREQ(labels.password, c.password);
    }
}

// The first line is cut to 63 letters and its remaining 37 are dropped rather than read as the
// second line, which still gives "Password".
TEST(LogonLabelsTest, ALongLineIsCutAndDoesNotSpillIntoTheNext) {
    std::string longLine(100, 'u');
    LgLabels labels = readLabels(longLine + "\r\nPassword\r\n");
    EXPECT_EQ(std::string(labels.userName), std::string(63, 'u'));
    EXPECT_STREQ(labels.password, "Password");
    // A line that just fills the buffer with its CR keeps all its letters.
    labels = readLabels(std::string(62, 'p') + "\r\nPassword\n");
    EXPECT_EQ(std::string(labels.userName), std::string(62, 'p'));
    EXPECT_STREQ(labels.password, "Password");
}

// A third line becomes the failure text. Without one, the English fallback is used, and a null
// file gives empty labels with that same fallback.
TEST(LogonLabelsTest, ThirdLineIsTheFailureLineWithAnEnglishFallback) {
    EXPECT_STREQ(readLabels("Name\nWord\nNo entry\n").failure, "No entry");
    EXPECT_STREQ(readLabels("Name\nWord\n").failure, "Wrong user name or password");
    LgLabels missing;
    lgReadLabels(nullptr, &missing);
    EXPECT_STREQ(missing.userName, "");
    EXPECT_STREQ(missing.password, "");
    EXPECT_STREQ(missing.failure, "Wrong user name or password");
}

// The staged English labels file must give the three shipped texts.
TEST(LogonLabelsTest, ShippedLabelsFile) {
    FILE* file = std::fopen(ZORVEL_STAGED_ROOT "/usr/share/logon/config-en", "r");
    ASSERT_NE(file, nullptr);
    LgLabels labels;
    lgReadLabels(file, &labels);
    std::fclose(file);
    EXPECT_STREQ(labels.userName, "User name");
    EXPECT_STREQ(labels.password, "Password");
    EXPECT_STREQ(labels.failure, "Wrong user name or password");
}

// Reads the defaults over the built-in ones; returns them and what stderr got.
struct DefaultsRead {
    LgDefaults defaults;
    std::string messages;
};

// Starts from the built-in defaults, so each case shows which fields the file changed. "defaults"
// is the name that messages use, as in "defaults:2: unknown key".
DefaultsRead readDefaults(const std::string& text) {
    TextFile file(text);
    DefaultsRead read{lgBuiltInDefaults(), {}};
    testing::internal::CaptureStderr();
    lgReadDefaults(file.get(), "defaults", &read.defaults);
    read.messages = testing::internal::GetCapturedStderr();
    return read;
}

// Blanks are trimmed around keys and values but kept inside a value. Comments and blank lines are
// skipped, and an empty value empties its field. When a key repeats, the later line wins, and a
// 31-character value still fits.
TEST(LogonDefaultsTest, KeysValuesCommentsAndBlanks) {
    const TwoTextsCase cases[] = {
        {"the shipped form", "user = bramo\npassword = bramo\n", "bramo", "bramo"},
        {"blanks around and CR LF", "  user\t=  alice  \r\n\tpassword=s3cret\r\n", "alice", "s3cret"},
        {"comments and blank lines", "# who\n\n   \nuser = bob\n# password = no\n", "bob", "bramo"},
        {"an empty value empties the field", "password =\n", "bramo", ""},
        {"a later line wins", "user = a\nuser = b\n", "b", "bramo"},
        {"31 characters fit", "user = " + std::string(31, 'n') + "\n", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "bramo"},
        {"blanks inside a value stay", "password = two words\n", "bramo", "two words"},
        {"no line end at the end", "user = carol", "carol", "bramo"},
        {"an empty file", "", "bramo", "bramo"},
    };
    for (const TwoTextsCase& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultsRead read = readDefaults(c.text);
        EXPECT_STREQ(read.defaults.userName, c.userName);
        EXPECT_STREQ(read.defaults.password, c.password);
        EXPECT_EQ(read.messages, "");
    }
}

TEST(LogonDefaultsTest, BadLinesAreNamedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"too long a value", "user = " + std::string(32, 'n') + "\n", "defaults:1: value longer than 31 characters"},
        {"no equals sign", "# fine\nuser alice\n", "defaults:2: expected \"key = value\""},
        {"unknown key", "\nname = alice\n", "defaults:2: unknown key"},
        {"too long a line", "password = " + std::string(300, 'p') + "\n", "defaults:1: line longer than 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DefaultsRead read = readDefaults(c.text + "user = after\n");
        EXPECT_STREQ(read.defaults.password, "bramo");
        EXPECT_STREQ(read.defaults.userName, "after") << "the lines after a bad one still count";
        EXPECT_NE(read.messages.find(c.message), std::string::npos) << read.messages;
        // The over-long value must not be repeated in the message.
        EXPECT_EQ(read.messages.find(std::string(32, 'n')), std::string::npos) << "values are not echoed";
    }
}

TEST(LogonDefaultsTest, ShippedSettingIsBramoForBoth) {
    FILE* file = std::fopen(ZORVEL_STAGED_ROOT "/usr/share/logon/defaults", "r");
    ASSERT_NE(file, nullptr);
    // Zeroed rather than built-in, so both values can only have come from the shipped file.
    LgDefaults defaults{};
    testing::internal::CaptureStderr();
    lgReadDefaults(file, "defaults", &defaults);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::fclose(file);
    EXPECT_STREQ(defaults.userName, "bramo");
    EXPECT_STREQ(defaults.password, "bramo");
}

// A null file leaves the built-in defaults as they were.
TEST(LogonDefaultsTest, WithoutAFileBothAreBramo) {
    LgDefaults defaults = lgBuiltInDefaults();
    lgReadDefaults(nullptr, "defaults", &defaults);
    EXPECT_STREQ(defaults.userName, "bramo");
    EXPECT_STREQ(defaults.password, "bramo");
}

// Hashes with crypt_r and the given setting; a null result from crypt_r comes back as an empty
// text.
std::string hashWithSetting(const char* password, const char* setting) {
    crypt_data data{};
    const char* hash = crypt_r(password, setting, &data);
    return hash ? hash : "";
}

// A hash as zorvel-passwd writes it: yescrypt with a fixed salt, so runs repeat.
std::string hashOf(const char* password) {
    // A "$y$" setting made from a fixed 16-byte input with cost 0, which asks for the default
    // cost, so every run builds the same salt and the same hash.
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    const char random[16] = "fixed test salt";
    EXPECT_NE(crypt_gensalt_rn("$y$", 0, random, sizeof random, salt, sizeof salt), nullptr);
    return hashWithSetting(password, salt);
}

struct CheckResult {
    bool matches;
    std::string messages;
};

// Checks a password against in-memory file text and returns the verdict along with whatever was
// written to stderr. The path given is the one messages name.
CheckResult check(const std::string& fileText, const char* password) {
    TextFile file(fileText);
    testing::internal::CaptureStderr();
    bool matches = lgPasswordMatchesFile(file.get(), password, "home/u/code.pass");
    return {matches, testing::internal::GetCapturedStderr()};
}

// Only the exact password matches. The line end may be CR LF, LF or missing, and only the first
// line is read. A different letter case, a prefix, a longer text, the empty password and the hash
// text itself are all refused, with nothing written to stderr.
TEST(LogonPasswordTest, OnlyThePasswordMatchesItsHash) {
    std::string hash = hashOf("s3cret");
    struct Case {
        const char* name;
        std::string file;
        const char* password;
        bool matches;
    };
    const Case cases[] = {
        {"the password", hash + "\n", "s3cret", true},
        {"a CR LF line end", hash + "\r\n", "s3cret", true},
        {"no line end", hash, "s3cret", true},
        {"only the first line counts", hash + "\n$y$other\n", "s3cret", true},
        {"another case", hash + "\n", "S3cret", false},
        {"a prefix of it", hash + "\n", "s3cre", false},
        {"more than it", hash + "\n", "s3crets", false},
        {"the empty password", hash + "\n", "", false},
        {"the hash itself", hash + "\n", hash.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult result = check(c.file, c.password);
        EXPECT_EQ(result.matches, c.matches);
        EXPECT_EQ(result.messages, "") << "a refused password is not an error of the file";
    }
}

// Every file without a usable hash refuses even the right password, with a message that names the
// file's path and the reason and never shows the typed text.
TEST(LogonPasswordTest, EmptyOrMalformedFilesRefuseEveryPassword) {
    std::string hash = hashOf("bramo");
    struct Case {
        const char* name;
        std::string file;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        // The old rule let an empty token through with an empty password.
        {"an empty file", "", "", "holds no password hash"},
        {"an empty first line", "\n" + hash + "\n", "bramo", "holds no password hash"},
        {"the password in clear", "bramo\n", "bramo", "does not hold a password hash"},
        // Traditional DES looks at 8 characters and has no "$" prefix.
        {"a legacy DES hash of it", hashWithSetting("bramo", "br") + "\n", "bramo", "does not hold a password hash"},
        {"a cut-off hash", hash.substr(0, 20) + "\n", "bramo", "does not hold a valid password hash"},
        {"a failure token", "*0\n", "bramo", "does not hold a password hash"},
        {"a line too long for a hash", std::string(500, '$') + "\n", "bramo", "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckResult result = check(c.file, c.password);
        EXPECT_FALSE(result.matches);
        EXPECT_NE(result.messages.find("home/u/code.pass"), std::string::npos) << result.messages;
        EXPECT_NE(result.messages.find(c.message), std::string::npos) << result.messages;
        EXPECT_EQ(result.messages.find("bramo"), std::string::npos) << "the typed text is never shown";
    }
    // A null file refuses the password as well.
    EXPECT_FALSE(lgPasswordMatchesFile(nullptr, "bramo", "home/u/code.pass")) << "a missing file";
}

TEST(LogonPasswordTest, DemoUserPasswordIsBramo) {
    FILE* file = std::fopen(ZORVEL_STAGED_ROOT "/home/bramo/code.pass", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(lgPasswordMatchesFile(file, "bramo", "home/bramo/code.pass"));
    // The first check read the hash line, so the stream is rewound before the second check reads
    // it again.
    std::rewind(file);
    EXPECT_FALSE(lgPasswordMatchesFile(file, "Bramo", "home/bramo/code.pass"));
    std::fclose(file);
}

}  // namespace
