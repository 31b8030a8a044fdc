/*
 * Compares Md5::Hex with known lowercase hex digests, first for short texts and then for lengths
 * at which the padding changes the number of blocks.
 */
#include "platform/net/Md5.h"

#include <gtest/gtest.h>

#include <string>

TEST(Md5Test, MatchesTheReferenceDigests)
{
    // RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    };
    for (auto [input, digest] : cases)
        EXPECT_EQ(Platform::Md5::Hex(input), digest) << input;
}

// Padding adds one marker byte and an 8-byte length, and blocks are 64 bytes. So 55 + 9 = 64 still
// fits one block, 56 + 9 = 65 takes two, and 1000 + 9 = 1009 takes sixteen.
TEST(Md5Test, PadsEveryLengthAroundABlock)
{
    // The padding needs a second block from 56 bytes on; a whole block gets a block of its own.
    const std::pair<std::string, const char*> cases[] = {
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63"},
    };
    for (const auto& [input, digest] : cases)
        EXPECT_EQ(Platform::Md5::Hex(input), digest) << input.size() << " bytes";
}
