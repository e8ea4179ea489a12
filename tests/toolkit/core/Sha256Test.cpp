// SHA-256 against the published test vectors, across block boundaries and fed in pieces.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/Sha256.hpp"

namespace {

using QEL::Toolkit::Sha256;

// Hashes known inputs and compares the hex digests, then checks that the incremental interface
// agrees with itself. Hex does the whole job in one call, while Update may be called many times
// before Finish returns the digest.
TEST(Sha256, MatchesTheStandardVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: padding spills a block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
         "mnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sha256::Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256, GivesTheSameDigestFedInPiecesAndStartsOverAfterFinishing) {
    const std::string text(200, 'x');
    Sha256 h;
    // 200 bytes make 28 pieces of 7 and a last one of 4, which substr cuts short by itself. As 7
    // does not divide the 64-byte block, pieces also straddle block borders.
    for (size_t i = 0; i < text.size(); i += 7) h.Update(std::string_view(text).substr(i, 7));
    const auto pieces = h.Finish();
    // Nothing resets the object in between, so Finish itself must have left it ready for a new
    // message.
    h.Update(text);
    EXPECT_EQ(h.Finish(), pieces);
    Sha256 whole;
    whole.Update(text);
    EXPECT_EQ(whole.Finish(), pieces);
}

}  // namespace
