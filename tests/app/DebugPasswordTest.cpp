// The debug password tool: the hash line of a password read from a stream matches the lock's
// check, each run draws a new salt, and an empty password is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "app/DebugPassword.hpp"
#include "toolkit/ui/UIDebugToggle.hpp"

namespace {

// Rewinds first because the stream stands at the end of what was written. The character stays an
// int until compared, so that a 0xFF byte is not taken for EOF.
std::string Read(FILE* f) {
    std::rewind(f);
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
    return text;
}

TEST(DebugPassword, PrintsASaltAndTheHashTheLockAccepts) {
    std::string salts[2];
    for (std::string& salt : salts) {
        FILE* in = std::tmpfile();
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        // The Windows line ending and the second line check that only the first line, without its
        // "\r\n", becomes the password.
        std::fputs("open sesame\r\nignored\n", in);
        std::rewind(in);
        ASSERT_EQ(App::PrintDebugPasswordHash(in, out, err), 0);
        const std::string line = Read(out);
        std::smatch m;
        // The whole output must match, so anything besides this one line fails. The match results
        // point into the string, which therefore has to be a named variable that outlives them.
        ASSERT_TRUE(std::regex_match(
            line, m,
            std::regex(R"re("passwordSalt": "([0-9a-f]{32})", "passwordHash": "([0-9a-f]{64})"\n)re")))
            << line;
        QEL::Toolkit::UI::UIDebugToggle lock;
        lock.passwordSalt = m[1];
        lock.passwordHash = m[2];
        EXPECT_TRUE(lock.PasswordMatches("open sesame"));
        // Shows that the tool removed the carriage return before hashing, rather than the lock
        // overlooking it.
        EXPECT_FALSE(lock.PasswordMatches("open sesame\r"));
        salt = m[1];
        for (FILE* f : {in, out, err}) std::fclose(f);
    }
    EXPECT_NE(salts[0], salts[1]);
    // The expected value is the SHA-256 of "abc", which fixes the order: salt "a" first, then
    // password "bc".
    EXPECT_EQ(App::DebugPasswordHashLine("bc", "a"),
              "\"passwordSalt\": \"a\", \"passwordHash\": "
              "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"");
}

// A bare line ending counts as empty too. Refusal means exit code 1, nothing on the output stream,
// and an error text that names the option.
TEST(DebugPassword, RefusesAnEmptyPassword) {
    for (const char* input : {"", "\n", "\r\n"}) {
        FILE* in = std::tmpfile();
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        std::fputs(input, in);
        std::rewind(in);
        EXPECT_EQ(App::PrintDebugPasswordHash(in, out, err), 1);
        EXPECT_EQ(Read(out), "");
        EXPECT_NE(Read(err).find("--hash-debug-password"), std::string::npos);
        for (FILE* f : {in, out, err}) std::fclose(f);
    }
}

}  // namespace
