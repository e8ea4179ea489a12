// The debug lock's password tool: reads a new password from a stream and prints the salt and
// hash lines to paste into the debug panel's configuration.
#pragma once

#include <cstdio>
#include <string>

namespace App {

// One line of the form "passwordSalt": "...", "passwordHash": "..." for the password; a fresh
// random salt each call unless one is given.
std::string DebugPasswordHashLine(const std::string& password, std::string salt = {});

// Reads the first line of in (without its line ending) and prints its hash line to out; 1 and a
// message on err for an empty password.
int PrintDebugPasswordHash(FILE* in, FILE* out, FILE* err);

}  // namespace App
