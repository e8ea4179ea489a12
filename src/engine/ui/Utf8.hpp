// UTF-8 helpers for text layout and text entry: decoding one code point at a time (bad bytes
// read as U+FFFD), appending a code point, and removing the last one.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at text[i]; advances i past it.
char32_t Decode(std::string_view text, size_t& i);
void Append(std::string& out, char32_t codepoint);
// Removes the last code point (not just its last byte); false when the text is empty.
bool PopBack(std::string& text);
size_t Length(std::string_view text);

}  // namespace Engine::Utf8
