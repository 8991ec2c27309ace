#include "archivestub/symmetric_key.h"
#include "platform/crypto/bytes.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

using namespace archivestub;
namespace crypto = platform::crypto;

TEST(SymmetricKey, KeyLengthsFollowThePassword) {
    struct Case {
        std::string password;
        std::uint32_t algorithm;
        bool hex;
        unsigned bits; // 0: no key
    };
    const Case cases[] = {
        {std::string(16, 'p'), kAes, false, 128},
        {std::string(17, 'p'), kAes, false, 192},
        {std::string(40, 'p'), kTwofish, false, 256},
        {"a", kTwofish, false, 128},
        {"000102030405060708090A0B0C0D0E0F1011121314151617", kAes, true, 192},
        {"", kAes, false, 0},
        {"secret", 3, false, 0},
        {"not hexadecimal", kAes, true, 0},
    };
    for (const Case& c : cases) {
        auto key = CreateKey(c.password.c_str(), c.algorithm, c.hex);
        if (c.bits == 0) {
            EXPECT_FALSE(key) << c.password;
            continue;
        }
        ASSERT_TRUE(key) << c.password;
        EXPECT_EQ(key->KeyLength(), c.bits) << c.password;
        EXPECT_EQ(key->Algorithm(), c.algorithm);
    }
    EXPECT_FALSE(CreateKey(nullptr, kAes, false));
    EXPECT_EQ(CreateKey("Ab1", kAes, false)->HexPassword(), "416231");
    EXPECT_EQ(CreateKey(std::string(40, 'z').c_str(), kAes, false)->HexPassword().size(), 64u) << "cut to 32";
}

TEST(SymmetricKey, FilesUsePublishedCiphersWithX923Padding) {
    // The key material given in hexadecimal is the published vectors' key; the first block of
    // the file is the vector's plain text, the second the padding block (15 zeros and 16).
    struct Case {
        const char* name;
        std::uint32_t algorithm;
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"AES-128", kAes, "000102030405060708090A0B0C0D0E0F", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"AES-256", kAes, "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        {"Twofish-128", kTwofish, "00000000000000000000000000000000", "00000000000000000000000000000000",
         "9f589f5cf6122c32b6bfec2f2ae8c35a"},
        {"Twofish-192", kTwofish, "0123456789ABCDEFFEDCBA98765432100011223344556677",
         "00000000000000000000000000000000", "cfd1d2e5a9be9cdf501f13b892bd2248"},
    };
    tsn::test::TempDir dir;
    for (const Case& c : cases) {
        auto key = CreateKey(c.key, c.algorithm, true);
        ASSERT_TRUE(key) << c.name;
        tsn::test::writeFile(dir / "plain", crypto::textOf(*crypto::fromHex(c.plain)));
        ASSERT_EQ(key->EncryptFile((dir / "plain").string(), (dir / "sealed").string()), 1) << c.name;
        std::string sealed = tsn::test::readFile(dir / "sealed");
        ASSERT_EQ(sealed.size(), 32u) << c.name << ": a whole padding block follows 16 bytes";
        EXPECT_EQ(crypto::toHex(crypto::bytesOf(sealed).first(16)), c.cipher) << c.name;
        ASSERT_EQ(key->DecryptFile((dir / "sealed").string(), (dir / "back").string()), 1) << c.name;
        EXPECT_EQ(tsn::test::readFile(dir / "back"), tsn::test::readFile(dir / "plain")) << c.name;
    }
}

TEST(SymmetricKey, EncipheredLengthsAndFailures) {
    tsn::test::TempDir dir;
    auto key = CreateKey("package password", kAes, false);
    ASSERT_TRUE(key);
    for (auto [size, expected] :
         {std::pair{100u, 112u}, {96u, 112u}, {1u, 16u}, {70000u, 70000u / 16 * 16 + 16}}) {
        tsn::test::writeFile(dir / "in", std::string(size, 'x'));
        ASSERT_EQ(key->EncryptFile((dir / "in").string(), (dir / "out").string()), 1);
        EXPECT_EQ(tsn::test::readFile(dir / "out").size(), expected) << size;
        ASSERT_EQ(key->DecryptFile((dir / "out").string(), (dir / "back").string()), 1);
        EXPECT_EQ(tsn::test::readFile(dir / "back"), std::string(size, 'x'));
    }
    tsn::test::writeFile(dir / "empty", "");
    EXPECT_EQ(key->EncryptFile((dir / "empty").string(), (dir / "out").string()), 0);
    tsn::test::writeFile(dir / "odd", std::string(33, 'x'));
    std::filesystem::remove(dir / "none");
    EXPECT_EQ(key->DecryptFile((dir / "odd").string(), (dir / "none").string()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none")) << "no partial target";
    // The padding byte of this wrong password's last block is above 16.
    tsn::test::writeFile(dir / "in", std::string(100, 'x'));
    ASSERT_EQ(key->EncryptFile((dir / "in").string(), (dir / "out").string()), 1);
    EXPECT_EQ(CreateKey("wrong password", kAes, false)
                  ->DecryptFile((dir / "out").string(), (dir / "none").string()),
              0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(SymmetricKey, TextsAsHexadecimalDigits) {
    auto key = CreateKey("text key", kTwofish, false);
    char out[200];
    ASSERT_EQ(key->EncryptText("0123456789abcdef", out, 16, sizeof out), 1);
    EXPECT_EQ(std::string(out).size(), 64u) << "16 bytes and a padding block";
    char back[100];
    ASSERT_EQ(key->DecryptText(out, back, 64, sizeof back), 1);
    EXPECT_STREQ(back, "0123456789abcdef");
    EXPECT_EQ(key->DecryptText(out, back, 31, sizeof back), 0);
    EXPECT_EQ(key->EncryptText("0123456789abcdef", out, 16, 33), 0)
        << "room for 2n+1 is not room for 64 digits";
    EXPECT_EQ(key->EncryptText("", out, 1, sizeof out), 0);
    EXPECT_EQ(key->DecryptText("zz000000000000000000000000000000", back, 32, sizeof back), 0);
}
