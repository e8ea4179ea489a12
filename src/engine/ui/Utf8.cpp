/*
 * Converts between UTF-8 bytes and code points. Decode is the one reader and Length counts by
 * calling it, so both agree on what a damaged sequence is worth. Append writes the shortest form
 * of a code point, and PopBack works on the bytes alone.
 */
#include "engine/ui/Utf8.hpp"

namespace Engine::Utf8 {

// Needs i < text.size(). Each path moves i forward by at least one byte, so a loop over damaged
// text still ends.
char32_t Decode(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A lead byte whose followers run past the end consumes the rest as one replacement.
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short
        i = text.size();
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        // Stops on the offending byte without consuming it: C3 41 gives U+FFFD, then 'A'.
        if ((b & 0xC0) != 0x80) {
            i += static_cast<size_t>(k);
            return kReplacement;
        }
        // E2 82 AC builds 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Recurses once, as U+FFFD takes the three-byte branch.
        Append(out, kReplacement);
    }
}

bool PopBack(std::string& text) {
    if (text.empty()) return false;
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    return true;
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        Decode(text, i);
        ++count;
    }
    return count;
}

}  // namespace Engine::Utf8
