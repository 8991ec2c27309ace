/*
 * Checks the block ciphers and AES-GCM against published vectors and against each other. The
 * BlockCipher tests cover the one-shot encrypt() and decrypt(), the stateful cipher fed in parts,
 * the project's own Twofish class beside the library's, and the inputs that must be refused. The
 * AesGcm tests seal and open published cases and then change each input of a sealed message in
 * turn. Fixtures are hexadecimal text, which hex() turns into bytes; random data appears only
 * where two implementations are compared.
 */
#include "crypto_test_support.h"

#include "../src/twofish.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/primitives.h"

#include <gtest/gtest.h>

using namespace platform::crypto;
using crypto_test::hex;

namespace {

// Shared by the three SP 800-38A vectors, and used again as a 32-byte Twofish key in the chaining
// test.
const char* const kSp80038aKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// 128 digits make 64 bytes, four whole blocks, enough for chaining to show between blocks.
const char* const kSp80038aPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

// One known answer. The byte fields are hexadecimal text, and the name is used just for failure
// messages.
struct BlockVector {
    const char* name;
    BlockAlgorithm algorithm;
    CipherMode mode;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
};

// FIPS 197 appendix C, NIST SP 800-38A F.1.5 / F.2.5 / F.5.5, and the Twofish paper's
// known-answer vectors for the three key lengths.
const BlockVector kBlockVectors[] = {
    {"AES-128 FIPS 197", BlockAlgorithm::Aes, CipherMode::Ecb, "000102030405060708090a0b0c0d0e0f", "",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES-192 FIPS 197", BlockAlgorithm::Aes, CipherMode::Ecb,
     "000102030405060708090a0b0c0d0e0f1011121314151617", "", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES-256 FIPS 197", BlockAlgorithm::Aes, CipherMode::Ecb,
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"AES-256 ECB SP 800-38A", BlockAlgorithm::Aes, CipherMode::Ecb, kSp80038aKey256, "", kSp80038aPlain,
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {"AES-256 CBC SP 800-38A", BlockAlgorithm::Aes, CipherMode::Cbc, kSp80038aKey256,
     "000102030405060708090a0b0c0d0e0f", kSp80038aPlain,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"AES-256 CTR SP 800-38A", BlockAlgorithm::Aes, CipherMode::Ctr, kSp80038aKey256,
     "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", kSp80038aPlain,
     "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
     "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6"},
    {"Twofish-128", BlockAlgorithm::Twofish, CipherMode::Ecb, "00000000000000000000000000000000", "",
     "00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
    {"Twofish-192", BlockAlgorithm::Twofish, CipherMode::Ecb,
     "0123456789abcdeffedcba98765432100011223344556677", "", "00000000000000000000000000000000",
     "cfd1d2e5a9be9cdf501f13b892bd2248"},
    {"Twofish-256", BlockAlgorithm::Twofish, CipherMode::Ecb,
     "0123456789abcdeffedcba987654321000112233445566778899aabbccddeeff", "",
     "00000000000000000000000000000000", "37527be0052334b89f0cfccae87cfa20"},
};

} // namespace

TEST(BlockCipher, PublishedVectorsEncipherAndDecipher) {
    for (const BlockVector& v : kBlockVectors) {
        Bytes key = hex(v.key), iv = hex(v.iv), plain = hex(v.plain), cipher = hex(v.cipher);
        // The result is compared as text below, so the vectors must be written in lower case, as
        // toHex() writes them.
        auto made = encrypt(v.algorithm, v.mode, key, iv, plain);
        // An assertion, not an expectation, because the next line dereferences the result.
        ASSERT_TRUE(made) << v.name;
        EXPECT_EQ(toHex(*made), v.cipher) << v.name;
        // Deciphers the published ciphertext, not the one just made, so that two errors which
        // cancel each other in a round trip cannot hide.
        auto back = decrypt(v.algorithm, v.mode, key, iv, cipher);
        ASSERT_TRUE(back) << v.name;
        EXPECT_EQ(toHex(*back), v.plain) << v.name;
    }
}

TEST(BlockCipher, ChainCarriesOverBetweenCalls) {
    // CBC and CTR given the vector's blocks one call at a time give the same as all at once,
    // for the library's Twofish and for our own 192-bit one.
    for (const Bytes& key : {hex(kSp80038aKey256), Bytes(24, 0x42)}) {
        // ECB is left out because its blocks do not depend on each other, so there is no chain to
        // carry over.
        for (CipherMode mode : {CipherMode::Cbc, CipherMode::Ctr}) {
            Bytes iv(16, 0x07), data = hex(kSp80038aPlain);
            auto whole = encrypt(BlockAlgorithm::Twofish, mode, key, iv, data);
            // This object keeps the chain state from call to call, while encrypt() above starts
            // and ends within one call.
            auto cipher = BlockCipher::create(BlockAlgorithm::Twofish, mode, key, iv);
            ASSERT_TRUE(whole && cipher);
            // BlockCipher::encrypt works in place, hence the copy: `data` is needed untouched for
            // the last comparison.
            Bytes pieces = data;
            ASSERT_TRUE(cipher->encrypt(std::span(pieces).first(16)));
            // The split is uneven, 16 bytes and then 48. The second call is right only if it goes
            // on from the first call's last ciphertext block in CBC, or from the advanced counter
            // in CTR. Starting again from the IV would spoil everything from byte 16 on.
            ASSERT_TRUE(cipher->encrypt(std::span(pieces).subspan(16)));
            EXPECT_EQ(pieces, *whole);
            EXPECT_EQ(decrypt(BlockAlgorithm::Twofish, mode, key, iv, *whole), data);
        }
    }
}

TEST(BlockCipher, OwnTwofishAgreesWithTheLibraryOnItsKeyLengths) {
    // 24 bytes is left out: that length is served by our own code, so the comparison would set the
    // class against itself. The published Twofish-192 vector covers it instead.
    for (std::size_t keySize : {16u, 32u}) {
        for (int round = 0; round < 8; ++round) {
            // New random input in each of the 8 rounds for both key sizes, 16 comparisons in all.
            // A failing run does not print its key, so it cannot be repeated exactly.
            Bytes key = randomBytes(keySize), block = randomBytes(16);
            platform::crypto::detail::Twofish own(key);
            Bytes mine(16), back(16);
            // encryptBlock and decryptBlock work on one 16-byte block and get no length, so both
            // buffers are sized beforehand.
            own.encryptBlock(block.data(), mine.data());
            own.decryptBlock(mine.data(), back.data());
            // The left side is an optional. If encrypt() refuses, the empty optional is unequal to
            // `mine` and the check fails without a separate assertion.
            EXPECT_EQ(encrypt(BlockAlgorithm::Twofish, CipherMode::Ecb, key, {}, block), mine) << keySize;
            EXPECT_EQ(back, block);
        }
    }
}

TEST(BlockCipher, RefusesBadKeysIvsAndPartialBlocks) {
    std::string error;
    // 20 bytes is no AES key length; those are 16, 24 and 32.
    EXPECT_FALSE(BlockCipher::create(BlockAlgorithm::Aes, CipherMode::Ecb, Bytes(20, 1), {}, &error));
    // The message has to state the size that was given, so rewording it may break this line.
    EXPECT_NE(error.find("20 bytes"), std::string::npos);
    // CBC without an IV is refused, and so on the next line is ECB with one: a surplus IV is
    // treated as a caller's mistake, not ignored.
    EXPECT_FALSE(BlockCipher::create(BlockAlgorithm::Aes, CipherMode::Cbc, Bytes(32, 1), {}));
    EXPECT_FALSE(BlockCipher::create(BlockAlgorithm::Aes, CipherMode::Ecb, Bytes(32, 1), Bytes(16, 0)));
    // One byte short of a block here and one byte over on the next line. Neither is padded; both
    // are refused.
    EXPECT_FALSE(encrypt(BlockAlgorithm::Aes, CipherMode::Ecb, Bytes(32, 1), {}, Bytes(15, 0)));
    EXPECT_FALSE(encrypt(BlockAlgorithm::Twofish, CipherMode::Cbc, Bytes(24, 1), Bytes(16, 0), Bytes(17, 0)));
    // The same 17 bytes are accepted in CTR, which uses the cipher as a key stream and needs no
    // whole blocks.
    EXPECT_TRUE(encrypt(BlockAlgorithm::Aes, CipherMode::Ctr, Bytes(32, 1), Bytes(16, 0), Bytes(17, 0)));
}

TEST(AesGcm, PublishedVectorsSealAndOpen) {
    // The published GCM test cases 13 to 16 (AES-256).
    struct Case {
        // All six are hexadecimal text, and the tag also labels failures.
        std::string key, iv, aad, plain, cipher, tag;
    };
    // Two digits make a byte, so these are a 32-byte key and a 12-byte IV.
    const std::string zeroKey(64, '0'), zeroIv(24, '0');
    const std::string key15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
    const std::string plain15 = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
    const std::string cipher15 = "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                 "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";
    // The last case cuts the 64-byte text to 120 digits, 60 bytes, so its final block is partial.
    const Case cases[] = {
        {zeroKey, zeroIv, "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {zeroKey, zeroIv, "", std::string(32, '0'), "cea7403d4d606b6e074ec5d3baf39d18",
         "d0d1c8a799996bf0265b98b5d48ab919"},
        {key15, "cafebabefacedbaddecaf888", "", plain15, cipher15, "b094dac5d93471bdec1a502270e3cc6c"},
        {key15, "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         plain15.substr(0, 120), cipher15.substr(0, 120), "76fc6ece0f4e1768cddf8853bb2d551b"},
    };
    for (const Case& c : cases) {
        auto sealed = aesGcmSeal(hex(c.key), hex(c.iv), hex(c.aad), hex(c.plain));
        ASSERT_TRUE(sealed) << c.tag;
        // Fixes the output layout: the ciphertext followed directly by the 16-byte tag, in one
        // buffer.
        EXPECT_EQ(toHex(*sealed), c.cipher + c.tag);
        // Opening must return exactly the plain text; an empty optional would compare unequal.
        EXPECT_EQ(aesGcmOpen(hex(c.key), hex(c.iv), hex(c.aad), *sealed), hex(c.plain)) << c.tag;
    }
}

TEST(AesGcm, OpenRefusesAnyChange) {
    Bytes key(32, 9), iv(12, 3), aad = {1, 2, 3};
    auto sealed = aesGcmSeal(key, iv, aad, bytesOf("board outline"));
    ASSERT_TRUE(sealed);
    // The text has 13 bytes, so the sealed form has 13 + 16 = 29. Offset 0 is the first ciphertext
    // byte and offset 28 the last tag byte, so both parts are tried.
    for (std::size_t at : {std::size_t(0), sealed->size() - 1}) {
        Bytes changed = *sealed;
        // A single bit is enough, and each round starts from a fresh copy.
        changed[at] ^= 0x01;
        EXPECT_FALSE(aesGcmOpen(key, iv, aad, changed)) << at;
    }
    Bytes otherKey = key;
    otherKey[0] ^= 1;
    EXPECT_FALSE(aesGcmOpen(otherKey, iv, aad, *sealed));
    // The associated data is not stored in the sealed bytes, yet a change of its last byte from 3
    // to 4 must still be noticed.
    EXPECT_FALSE(aesGcmOpen(key, iv, Bytes{1, 2, 4}, *sealed));
    // 15 bytes cannot even hold the 16-byte tag, so this must be turned down without reading past
    // the end.
    EXPECT_FALSE(aesGcmOpen(key, iv, aad, std::span(*sealed).first(15)));
    EXPECT_FALSE(aesGcmSeal(key, Bytes(16, 0), aad, bytesOf("x"))) << "only 12-byte IVs";
}
