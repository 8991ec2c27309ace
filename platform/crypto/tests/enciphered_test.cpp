/*
 * Tests the enciphered file form from the outside: round trips, the byte layout, the error
 * reported for each kind of damage, and the file functions. The EncipheredSuites tests run once
 * per cipher suite, while the plain Enciphered tests pick a suite where they need one. Small chunk
 * limits and short repeating texts let a few hundred bytes cover several chunks. Several tests
 * compute offsets from the layout constants, walking header, name, authenticator and chunks in the
 * order in which the bytes lie.
 */
#include "crypto_test_support.h"

#include "platform/atomic_file.h"
#include "platform/crypto/enciphered.h"

#include <gtest/gtest.h>

using namespace platform::crypto;
namespace layout = platform::crypto::enciphered;

namespace {

// Few iterations keep the tests quick; the form records the count, so readers follow it.
EncipherOptions quickOptions(layout::Suite suite, std::uint32_t chunkLimit = 100) {
    EncipherOptions options;
    options.suite = suite;
    options.iterations = 1000;
    // With the default of 100, the 250-byte samples used below split into three chunks.
    options.chunkLimit = chunkLimit;
    return options;
}

// Repeats a 20-byte line, so any size can be had. As 100 is a multiple of 20, all full chunks of
// 100 bytes hold the same plain text.
Bytes sampleText(std::size_t size) {
    Bytes text(size);
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<std::uint8_t>("<Layer name=\"TOP\"/>\n"[i % 20]);
    return text;
}

std::uint32_t littleU32(const Bytes& b, std::size_t at) {
    return tsn::test::getU32(b.data(), at);
}

// The parameter is the cipher suite; the instantiation further down supplies the values.
class EncipheredSuites : public testing::TestWithParam<layout::Suite> {};

} // namespace

TEST_P(EncipheredSuites, RoundTripsWholeAndInPiecesOfAnySize) {
    // The sizes lie around the chunk limit of 100: nothing, one byte, one below, exact, one above,
    // and 1000 for ten exact chunks. Empty input must still give a form that deciphers to empty
    // output.
    for (std::size_t size : {0u, 1u, 99u, 100u, 101u, 1000u}) {
        Bytes plain = sampleText(size);
        auto sealed = encipher(plain, "s3cret", "board.xml", quickOptions(GetParam()));
        ASSERT_TRUE(sealed) << size;
        EXPECT_EQ(decipher(*sealed, "s3cret"), plain) << size;

        // One byte per call makes every field of the header and of each chunk arrive split, so the
        // Decipherer has to keep partial input between calls. `out` gathers the plain text over
        // all calls.
        Decipherer bytewise("s3cret");
        Bytes out;
        for (std::uint8_t b : *sealed)
            ASSERT_TRUE(bytewise.update(ByteView(&b, 1), out)) << bytewise.error();
        // Success of every update() is not enough: only finish() tells that the final chunk has
        // been seen.
        EXPECT_TRUE(bytewise.finish());
        EXPECT_EQ(out, plain);
        EXPECT_EQ(bytewise.header().entryName, "board.xml");
    }
}

TEST_P(EncipheredSuites, LayoutHasTheDocumentedFieldsAndChunkSizes) {
    const layout::Suite suite = GetParam();
    auto first = encipher(sampleText(250), "pw", "a.xml", quickOptions(suite));
    // Same text, password, name and options as `first`, so a difference in the salt can come only
    // from fresh randomness.
    auto second = encipher(sampleText(250), "pw", "a.xml", quickOptions(suite));
    ASSERT_TRUE(first && second);
    const Bytes& s = *first;
    EXPECT_TRUE(std::equal(layout::kMagic.begin(), layout::kMagic.end(), s.begin()));
    EXPECT_EQ(s[layout::kVersionOffset], layout::kVersion);
    EXPECT_EQ(s[layout::kSuiteOffset], static_cast<std::uint8_t>(suite));
    EXPECT_EQ(littleU32(s, layout::kIterationsOffset), 1000u);
    EXPECT_EQ(littleU32(s, layout::kChunkLimitOffset), 100u);
    // "a.xml" has 5 bytes. The same 5 returns in the offsets below, because the name lies between
    // the fixed header and the authenticator.
    EXPECT_EQ(tsn::test::getU16(s.data(), layout::kNameLengthOffset), 5u);
    EXPECT_EQ(std::string(s.begin() + layout::kNameOffset, s.begin() + layout::kNameOffset + 5), "a.xml");
    EXPECT_FALSE(std::equal(s.begin() + layout::kSaltOffset, s.begin() + layout::kSaltOffset + 16,
                            second->begin() + layout::kSaltOffset))
        << "every file gets its own salt";

    // 250 bytes at 100 per chunk: 100, 100, then the final 50.
    std::size_t at = layout::kFixedHeaderSize + 5 + layout::kAuthenticatorSize;
    // The last length field carries a flag beside the length, so 50 is stored with kFinalChunk
    // set.
    const std::uint32_t expected[] = {100, 100, 50 | layout::kFinalChunk};
    for (std::uint32_t field : expected) {
        // Stops the walk before a wrong offset makes the next read leave the buffer.
        ASSERT_LT(at, s.size());
        EXPECT_EQ(littleU32(s, at), field);
        // The flag is masked off before the field serves as a length: the last step adds the data
        // offset, 50 and the tag size, not the flagged value.
        at += layout::kChunkDataOffset + (field & ~layout::kFinalChunk) + layout::tagSize(suite);
    }
    // The walk must end exactly at the end, so no trailing bytes go unnoticed.
    EXPECT_EQ(at, s.size());
}

TEST_P(EncipheredSuites, RefusesWrongPasswordsAndEveryKindOfDamage) {
    auto sealed = encipher(sampleText(250), "right", "a.xml", quickOptions(GetParam()));
    ASSERT_TRUE(sealed);
    const Bytes& s = *sealed;
    // The first chunk starts at `header`, again with 5 for the name. `chunk` is the distance from
    // one full chunk to the next.
    const std::size_t header = layout::kFixedHeaderSize + 5 + layout::kAuthenticatorSize;
    const std::size_t chunk = layout::kChunkDataOffset + 100 + layout::tagSize(GetParam());

    EXPECT_TRUE(verifyPassword(s, "right"));
    EXPECT_FALSE(verifyPassword(s, "wrong"));

    // `change` receives its own copy of the sealed bytes, so no case sees the damage of another.
    struct Case {
        const char* name;
        std::function<Bytes(Bytes)> change;
        const char* password;
        DecipherError expected;
    };
    // The outer lambda returns another that has copied `at`, so one helper can make a change for
    // any offset.
    auto flip = [](std::size_t at) {
        return [at](Bytes b) {
            b[at] ^= 0x20;
            return b;
        };
    };
    // The expected errors form a rule. A changed entry name looks like a wrong password, since one
    // header check covers both. Changes inside a chunk are Damaged. Input that stops early, or
    // lacks the final chunk though the two before it are intact, is Truncated.
    const Case cases[] = {
        {"wrong password", [](Bytes b) { return b; }, "wrong", DecipherError::WrongPassword},
        {"empty password", [](Bytes b) { return b; }, "", DecipherError::WrongPassword},
        {"entry name changed", flip(layout::kNameOffset), "right", DecipherError::WrongPassword},
        {"ciphertext changed", flip(header + layout::kChunkDataOffset + 7), "right", DecipherError::Damaged},
        {"tag changed", flip(header + chunk - 1), "right", DecipherError::Damaged},
        {"length field changed", flip(header), "right", DecipherError::Damaged},
        {"chunk longer than the limit",
         [&](Bytes b) {
             // 5000 exceeds the limit of 100 in the header. Damaged is expected, not Truncated:
             // the reader must reject the length itself instead of waiting for bytes that never
             // come.
             tsn::test::putU32(b.data(), header, 5000);
             return b;
         },
         "right", DecipherError::Damaged},
        {"chunks swapped",
         [&](Bytes b) {
             // Both chunks hold the same 100 bytes of plain text, so the content could not betray
             // the swap. It is noticed only if a chunk's position takes part in its protection.
             std::swap_ranges(b.begin() + header, b.begin() + header + chunk, b.begin() + header + chunk);
             return b;
         },
         "right", DecipherError::Damaged},
        {"final chunk dropped", [&](Bytes b) { return Bytes(b.begin(), b.begin() + header + 2 * chunk); },
         "right", DecipherError::Truncated},
        {"last byte cut", [](Bytes b) { return Bytes(b.begin(), b.end() - 1); }, "right",
         DecipherError::Truncated},
        {"header cut", [&](Bytes b) { return Bytes(b.begin(), b.begin() + header - 1); }, "right",
         DecipherError::Truncated},
        {"byte appended",
         [](Bytes b) {
             // Surplus bytes are reported with the same error as missing ones.
             b.push_back(0);
             return b;
         },
         "right", DecipherError::Truncated},
        {"hostile iteration count",
         [](Bytes b) {
             // The count must be rejected before the key is derived; honouring it would mean
             // 4,294,967,295 rounds.
             tsn::test::putU32(b.data(), layout::kIterationsOffset, 0xFFFFFFFFu);
             return b;
         },
         "right", DecipherError::Unsupported},
        {"unknown suite",
         [](Bytes b) {
             // Must stay a number that no suite uses; choose another if 9 is ever assigned.
             b[layout::kSuiteOffset] = 9;
             return b;
         },
         "right", DecipherError::Unsupported},
        {"not enciphered",
         [](Bytes) {
             ByteView xml = bytesOf("<?xml version=\"1.0\"?><IPC-2581/>");
             return Bytes(xml.begin(), xml.end());
         },
         "right", DecipherError::NotEnciphered},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that an error left by the previous one cannot satisfy the check.
        DecipherError why = DecipherError::None;
        EXPECT_FALSE(decipher(c.change(s), c.password, &why)) << c.name;
        EXPECT_EQ(why, c.expected) << c.name;
    }
}

// A suite added to this list goes through all EncipheredSuites tests.
INSTANTIATE_TEST_SUITE_P(BothSuites, EncipheredSuites,
                         testing::Values(layout::Suite::AesCtrHmacSha256, layout::Suite::AesGcm));

TEST(Enciphered, NoKeyStandsInForAnEmptyPassword) {
    std::string error;
    // Creation itself is refused, with a reason, so no header or chunk is ever produced under an
    // empty password.
    EXPECT_FALSE(Encipherer::create("", {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(encipher(bytesOf("x"), ""));
}

TEST(Enciphered, ReadsNoPlainTextBeforeItsChunkIsAuthenticated) {
    auto sealed = encipher(sampleText(250), "pw", "", quickOptions(layout::Suite::AesCtrHmacSha256));
    ASSERT_TRUE(sealed);
    Decipherer decipherer("pw");
    Bytes out;
    // Everything but the first chunk's last tag byte: nothing may come out yet.
    std::size_t header = layout::kFixedHeaderSize + layout::kAuthenticatorSize;
    std::size_t firstChunkEnd = header + layout::kChunkDataOffset + 100 + layout::kHmacTagSize;
    // Holding the chunk back is no error: update() succeeds and merely adds nothing to `out`.
    ASSERT_TRUE(decipherer.update(std::span(*sealed).first(firstChunkEnd - 1), out));
    EXPECT_TRUE(out.empty());
    // The one missing tag byte releases the whole chunk of 100 bytes at once.
    ASSERT_TRUE(decipherer.update(std::span(*sealed).subspan(firstChunkEnd - 1, 1), out));
    EXPECT_EQ(out.size(), 100u);
    // The other 150 bytes of the text are still to come, so what was deciphered is genuine but
    // incomplete.
    EXPECT_FALSE(decipherer.finish()) << "the final chunk has not come";
    EXPECT_EQ(decipherer.failure(), DecipherError::Truncated);
}

TEST(Enciphered, FilesRoundTripAndAFailureLeavesTheTargetAlone) {
    tsn::test::TempDir dir;
    // 200003 bytes at 4096 per chunk make 48 full chunks and a last one of 3395. The distinct
    // ending shows whether the tail survives.
    const std::string text = std::string(200000, 'x') + "end";
    tsn::test::writeFile(dir / "plain.xml", text);
    auto options = quickOptions(layout::Suite::AesGcm, 4096);
    ASSERT_TRUE(encipherFile(dir / "plain.xml", dir / "sealed.enc", "pw", options));
    EXPECT_TRUE(isEnciphered(bytesOf(tsn::test::readFile(dir / "sealed.enc"))));
    EXPECT_FALSE(isEnciphered(bytesOf(tsn::test::readFile(dir / "plain.xml"))));
    ASSERT_TRUE(decipherFile(dir / "sealed.enc", dir / "back.xml", "pw"));
    EXPECT_EQ(tsn::test::readFile(dir / "back.xml"), text);

    // A file with known contents serves as the target of each failing call below, so any early
    // write to it would show.
    tsn::test::writeFile(dir / "keep.xml", "old contents");
    DecipherError why = DecipherError::None;
    EXPECT_FALSE(decipherFile(dir / "sealed.enc", dir / "keep.xml", "wrong", &why));
    EXPECT_EQ(why, DecipherError::WrongPassword);
    std::string sealed = tsn::test::readFile(dir / "sealed.enc");
    // Cutting 10 bytes harms only the last chunk. The 48 before it still decipher, so the failure
    // comes after most of the output exists, and the target must not have been touched by then.
    tsn::test::writeFile(dir / "cut.enc", sealed.substr(0, sealed.size() - 10));
    EXPECT_FALSE(decipherFile(dir / "cut.enc", dir / "keep.xml", "pw", &why));
    EXPECT_EQ(why, DecipherError::Truncated);
    EXPECT_EQ(tsn::test::readFile(dir / "keep.xml"), "old contents");

    // Makes each step of the atomic write fail in turn, up to the rename, the last moment at which
    // the old file could be lost.
    for (auto step : {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
                      platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        // Lives until the end of the loop body, so the same fault meets both the enciphering and
        // the deciphering call.
        platform::AtomicWriteFault fault(step);
        std::string error;
        EXPECT_FALSE(encipherFile(dir / "plain.xml", dir / "keep.xml", "pw", options, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(decipherFile(dir / "sealed.enc", dir / "keep.xml", "pw"));
        EXPECT_EQ(tsn::test::readFile(dir / "keep.xml"), "old contents");
    }
}
