/*
 * Turns one line of input into a salted hash line: the reader strips the line ending and refuses
 * an empty password, then the formatter draws a salt if it was given none and hashes the two
 * together.
 */
#include "DebugPassword.hpp"

#include <random>

#include <fmt/format.h>

#include "toolkit/ui/UIDebugToggle.hpp"

namespace App {

std::string DebugPasswordHashLine(const std::string& password, std::string salt) {
    if (salt.empty()) {
        std::random_device device;
        // Four 32-bit draws of eight hex digits each make a salt of 32 characters.
        for (int i = 0; i < 4; ++i) salt += fmt::format("{:08x}", static_cast<uint32_t>(device()));
    }
    return fmt::format("\"passwordSalt\": \"{}\", \"passwordHash\": \"{}\"", salt,
                       QEL::Toolkit::UI::UIDebugToggle::HashPassword(salt, password));
}

int PrintDebugPasswordHash(FILE* in, FILE* out, FILE* err) {
    std::string password;
    // Bounded: a password is one short line.
    for (int c = std::fgetc(in); c != EOF && c != '\n' && password.size() < 4096; c = std::fgetc(in))
        password.push_back(static_cast<char>(c));
    // A line ending in CRLF leaves its carriage return behind, which would otherwise be hashed as
    // part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        fmt::print(err, "wreckway: --hash-debug-password reads a password from standard input, got none\n");
        return 1;
    }
    fmt::print(out, "{}\n", DebugPasswordHashLine(password));
    return 0;
}

}  // namespace App
