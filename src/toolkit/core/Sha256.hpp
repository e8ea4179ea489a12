// SHA-256 (FIPS 180-4) over bytes, with a lower-case hexadecimal digest; small and dependency-free
// so the toolkit can check salted hashes (the debug lock) without a crypto library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace QEL::Toolkit {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // The digest of everything given; the object then starts over.
    std::array<uint8_t, 32> Finish();

    static std::string Hex(std::string_view text);

private:
    void Block(const uint8_t* block);
    void Reset();

    std::array<uint32_t, 8> state_{};
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

}  // namespace QEL::Toolkit
