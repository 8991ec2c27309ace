#pragma once
// Byte layout of the enciphered form, the suite's own container for a file protected by a
// password. All integers are little-endian.
//
// Header (plain):
//   0   8  magic, kMagic
//   8   1  layout version, kVersion
//   9   1  chunk protection, a Suite number
//   10  1  key derivation, kKdfPbkdf2Sha256
//   11  1  reserved, 0
//   12  4  PBKDF2 iteration count
//   16  16 salt
//   32  4  chunk limit: the most plain bytes one chunk holds
//   36  2  length n of the entry name
//   38  n  entry name (UTF-8, the name of the file that was enciphered; may be empty)
//   38+n 32 header authenticator: HMAC-SHA256 under the MAC key of bytes [0, 38+n)
//
// The password and the salt give 64 bytes through PBKDF2-HMAC-SHA256: the cipher key (first
// 32) and the MAC key (last 32). The authenticator proves the password and the header at once.
//
// Chunks follow the header, numbered from 0:
//   0   4  ciphertext length L (at most the chunk limit), kFinalChunk set on the last chunk
//   4   L  ciphertext
//   4+L t  tag (t = 32 for AES-256-CTR + HMAC-SHA256, 16 for AES-256-GCM)
// Each chunk's tag covers the header authenticator, the chunk number (8 bytes) and the length
// field, so chunks cannot be reordered, moved between files, or dropped at the end unnoticed:
// a stream is complete only when its final chunk has been read, and nothing may follow it.
//   CTR + HMAC: counter block = chunk number (8 bytes, big-endian) followed by 8 zero bytes;
//               tag = HMAC-SHA256(MAC key, authenticator | number | length field | ciphertext).
//   GCM:        IV = chunk number (8 bytes) followed by 4 zero bytes; associated data =
//               authenticator | number | length field.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::crypto::enciphered {

constexpr std::array<std::uint8_t, 8> kMagic = {0x89, 'T', 'S', 'E', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kKdfPbkdf2Sha256 = 1;

enum class Suite : std::uint8_t {
    AesCtrHmacSha256 = 1, // AES-256 in counter mode, each chunk authenticated by HMAC-SHA256
    AesGcm = 2,           // AES-256-GCM per chunk
};

constexpr std::size_t kMagicOffset = 0;       // 8 bytes: kMagic
constexpr std::size_t kVersionOffset = 8;     // u8: kVersion
constexpr std::size_t kSuiteOffset = 9;       // u8: Suite
constexpr std::size_t kKdfOffset = 10;        // u8: kKdfPbkdf2Sha256
constexpr std::size_t kReservedOffset = 11;   // u8: 0
constexpr std::size_t kIterationsOffset = 12; // u32: PBKDF2 iterations
constexpr std::size_t kSaltOffset = 16;       // 16 bytes: salt
constexpr std::size_t kChunkLimitOffset = 32; // u32: most plain bytes per chunk
constexpr std::size_t kNameLengthOffset = 36; // u16: entry name length
constexpr std::size_t kNameOffset = 38;       // entry name bytes
constexpr std::size_t kFixedHeaderSize = 38;  // the header before the name
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kAuthenticatorSize = 32; // after the name
constexpr std::size_t kDerivedKeySize = 64;    // cipher key and MAC key
constexpr std::size_t kCipherKeySize = 32;

constexpr std::size_t kChunkLengthOffset = 0; // u32: ciphertext length | kFinalChunk
constexpr std::size_t kChunkDataOffset = 4;   // ciphertext, then the tag
constexpr std::uint32_t kFinalChunk = 0x80000000u;
constexpr std::size_t kHmacTagSize = 32;
constexpr std::size_t kGcmTagSize = 16;

// What a reader accepts, so that a hostile header cannot make it derive for hours or allocate
// without bound.
constexpr std::uint32_t kMaxIterations = 10'000'000;
constexpr std::uint32_t kMaxChunkLimit = 16u << 20;
constexpr std::size_t kMaxNameLength = 4096;

// What a writer uses unless told otherwise.
constexpr std::uint32_t kDefaultIterations = 600'000;
constexpr std::uint32_t kDefaultChunkLimit = 64u << 10;

constexpr std::size_t tagSize(Suite suite) {
    return suite == Suite::AesGcm ? kGcmTagSize : kHmacTagSize;
}

} // namespace platform::crypto::enciphered
