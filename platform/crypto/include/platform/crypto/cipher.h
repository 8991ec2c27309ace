#pragma once
// Block ciphers (AES and Twofish, keys of 128, 192 or 256 bits) in ECB, CBC and CTR modes, and
// AES-GCM, the authenticated mode of new enciphered data. ECB and unauthenticated CBC exist
// to read what older packages hold; new data is sealed with GCM or with an HMAC.

#include "platform/crypto/bytes.h"

#include <memory>

namespace platform::crypto {

constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kGcmIvSize = 12;
constexpr std::size_t kGcmTagSize = 16;

enum class BlockAlgorithm { Aes, Twofish };
enum class CipherMode {
    Ecb, // each block on its own; no initialisation vector
    Cbc, // chained blocks; 16-byte initialisation vector
    Ctr, // counter stream; 16-byte initial counter block, any data length
};

class BlockCipher {
public:
    // A key of 16, 24 or 32 bytes. std::nullopt-like null (with the reason in `error`) for
    // another key length, a missing or misplaced initialisation vector, or a library failure.
    static std::unique_ptr<BlockCipher> create(BlockAlgorithm algorithm, CipherMode mode, ByteView key,
                                               ByteView iv = {}, std::string* error = nullptr);
    virtual ~BlockCipher() = default;

    // In place. ECB and CBC take whole blocks (false otherwise); CTR takes any length. CBC's
    // chain and CTR's counter carry over from one call to the next.
    virtual bool encrypt(std::span<std::uint8_t> data) = 0;
    virtual bool decrypt(std::span<std::uint8_t> data) = 0;
};

// One-shot forms of the above; std::nullopt where `create` or the transform fails.
std::optional<Bytes> encrypt(BlockAlgorithm algorithm, CipherMode mode, ByteView key, ByteView iv,
                             ByteView data);
std::optional<Bytes> decrypt(BlockAlgorithm algorithm, CipherMode mode, ByteView key, ByteView iv,
                             ByteView data);

// AES-GCM with a 12-byte IV: the ciphertext followed by the 16-byte tag. The key is 16, 24 or
// 32 bytes; an IV must never be used twice with one key.
std::optional<Bytes> aesGcmSeal(ByteView key, ByteView iv, ByteView associatedData, ByteView plain);
// The plain text of what `aesGcmSeal` made; std::nullopt when the tag does not match (wrong key,
// changed data or associated data) or the input is shorter than a tag.
std::optional<Bytes> aesGcmOpen(ByteView key, ByteView iv, ByteView associatedData, ByteView sealed);

} // namespace platform::crypto
