/*
 * Checks the hash, key derivation, comparison, random and hex helpers that the formats build on.
 * SHA-256, HMAC and PBKDF2 are held against known answers, written as lower-case hex and compared
 * through toHex. The incremental HMAC is then tied to the one-shot function, so its correctness
 * rests on those same answers.
 */
#include "crypto_test_support.h"

#include "platform/crypto/primitives.h"

#include <gtest/gtest.h>
#include <set>

using namespace platform::crypto;
using crypto_test::hex;

TEST(Primitives, Sha256AndHmacMatchPublishedVectors) {
    EXPECT_EQ(toHex(sha256(bytesOf("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test cases 1, 2 and 6 (a key longer than the block).
    EXPECT_EQ(toHex(hmacSha256(Bytes(20, 0x0b), bytesOf("Hi There"))),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // A key shorter than the 64-byte block is padded with zeros; the 131-byte key below is hashed
    // to 32 bytes first, which is a separate path.
    EXPECT_EQ(toHex(hmacSha256(bytesOf("Jefe"), bytesOf("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(toHex(hmacSha256(Bytes(131, 0xaa),
                               bytesOf("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Primitives, HmacInPiecesEqualsHmacAtOnceAndStartsOverAfterFinish) {
    HmacSha256 mac(bytesOf("Jefe"));
    // The pieces are 16 and 12 bytes, both far below a 64-byte block, so the object has to carry a
    // partly filled block from one update to the next.
    mac.update(bytesOf("what do ya want "));
    mac.update(bytesOf("for nothing?"));
    Digest first = mac.finish();
    // No new object and no key is given here: finish must have put the keyed starting state back,
    // or this second digest would differ.
    mac.update(bytesOf("what do ya want for nothing?"));
    EXPECT_EQ(first, mac.finish());
    // Two equal digests could both be wrong, so the result is also compared with the one-shot
    // function.
    EXPECT_EQ(first, hmacSha256(bytesOf("Jefe"), bytesOf("what do ya want for nothing?")));
}

TEST(Primitives, Pbkdf2MatchesPublishedVectors) {
    struct Case {
        const char* password;
        const char* salt;
        std::uint32_t iterations;
        // In bytes, so `key` has twice as many hex digits: 64 for a length of 32, 128 for a length
        // of 64.
        std::size_t length;
        const char* key;
    };
    const Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        // RFC 7914, section 11: a 64-byte key spans two blocks of the pseudo-random function.
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Case& c : cases) {
        auto key = pbkdf2HmacSha256(c.password, bytesOf(c.salt), c.iterations, c.length);
        // Has to be an ASSERT, as the next line dereferences the result; a failure ends the test
        // and leaves the remaining cases unrun.
        ASSERT_TRUE(key) << c.password << " " << c.iterations;
        EXPECT_EQ(toHex(*key), c.key) << c.password << " " << c.iterations;
    }
    // Zero iterations or a zero length has no meaningful key, so the function returns nothing
    // instead of an empty or weak one.
    EXPECT_FALSE(pbkdf2HmacSha256("password", bytesOf("salt"), 0, 32));
    EXPECT_FALSE(pbkdf2HmacSha256("password", bytesOf("salt"), 1, 0));
}

TEST(Primitives, ConstantTimeEqualComparesWholeStrings) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The unequal pairs differ in the last byte, in the first byte or only in length. "abc" and
    // "ab" agree on the bytes they share, so the lengths must count too.
    const Case cases[] = {{"", "", true},       {"abc", "abc", true},  {"abc", "abd", false},
                          {"abc", "ab", false}, {"xbc", "abc", false}, {"abc", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(constantTimeEqual(bytesOf(c.a), bytesOf(c.b)), c.equal) << c.a << " / " << c.b;
}

TEST(Primitives, RandomBytesDoNotRepeat) {
    std::set<Bytes> seen;
    for (int i = 0; i < 16; ++i)
        seen.insert(randomBytes(16));
    // The set drops duplicates, so one repeat among the 16 draws leaves at most 15. With 128
    // random bits a draw, a chance repeat is negligible.
    EXPECT_EQ(seen.size(), 16u);
}

TEST(Primitives, HexRoundTripAndRejectsBadDigits) {
    // 0x00 shows that small values keep both digits, and 0xff that high bytes are not
    // sign-extended.
    Bytes bytes = {0x00, 0x7f, 0xab, 0xff};
    EXPECT_EQ(toHex(bytes), "007fabff");
    EXPECT_EQ(toHex(bytes, true), "007FABFF");
    EXPECT_EQ(fromHex("007FabFF"), bytes);
    // An odd number of digits is refused, not padded; the next line has an even number but no hex
    // digits.
    EXPECT_FALSE(fromHex("abc"));
    EXPECT_FALSE(fromHex("zz"));
}
