/*
 * Encrypts and decrypts with AES or Twofish in ECB, CBC or CTR mode, and seals or opens buffers
 * with AES-GCM. BlockCipher::create checks key and IV, then hands back a wrapper round a libgcrypt
 * handle or, for 24-byte Twofish keys, an object that builds the modes here over a separate block
 * function. Either object works in place and carries its chain or counter from call to call, so
 * the pieces of a stream must come in order. The free encrypt and decrypt make a fresh cipher per
 * call. GCM bypasses BlockCipher and opens and closes its own handle within each call.
 */
#include "platform/crypto/cipher.h"

#include "gcrypt_setup.h"
#include "twofish.h"

#include <cstring>
#include <gcrypt.h>

namespace platform::crypto {

namespace {

void setError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

bool validKeyLength(std::size_t size) {
    return size == 16 || size == 24 || size == 32;
}

// Relies on validKeyLength having passed: the default case stands for 32 bytes. A 24-byte Twofish
// key must not get here, since it would be mapped to the 256-bit cipher; create sends it to
// OwnTwofishCipher first.
int gcryptAlgorithm(BlockAlgorithm algorithm, std::size_t keySize) {
    if (algorithm == BlockAlgorithm::Twofish)
        return keySize == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH;
    switch (keySize) {
    case 16:
        return GCRY_CIPHER_AES128;
    case 24:
        return GCRY_CIPHER_AES192;
    default:
        return GCRY_CIPHER_AES256;
    }
}

int gcryptMode(CipherMode mode) {
    switch (mode) {
    case CipherMode::Ecb:
        return GCRY_CIPHER_MODE_ECB;
    case CipherMode::Cbc:
        return GCRY_CIPHER_MODE_CBC;
    case CipherMode::Ctr:
        return GCRY_CIPHER_MODE_CTR;
    }
    return GCRY_CIPHER_MODE_NONE;
}

// Takes over the open handle and closes it, hence no copying: two owners would close it twice. The
// chain or counter lives inside the handle.
class GcryptBlockCipher final : public BlockCipher {
public:
    explicit GcryptBlockCipher(gcry_cipher_hd_t handle, CipherMode mode) : handle_(handle), mode_(mode) {}
    ~GcryptBlockCipher() override { gcry_cipher_close(handle_); }
    GcryptBlockCipher(const GcryptBlockCipher&) = delete;
    GcryptBlockCipher& operator=(const GcryptBlockCipher&) = delete;

    // A null input with length zero tells libgcrypt to work in place on data.
    bool encrypt(std::span<std::uint8_t> data) override {
        return acceptsLength(data.size()) &&
               gcry_cipher_encrypt(handle_, data.data(), data.size(), nullptr, 0) == 0;
    }
    bool decrypt(std::span<std::uint8_t> data) override {
        return acceptsLength(data.size()) &&
               gcry_cipher_decrypt(handle_, data.data(), data.size(), nullptr, 0) == 0;
    }

private:
    // CTR takes any length, the other modes whole blocks: 20 bytes pass under CTR but are refused
    // under CBC before libgcrypt sees them.
    bool acceptsLength(std::size_t size) const { return mode_ == CipherMode::Ctr || size % kBlockSize == 0; }
    gcry_cipher_hd_t handle_;
    CipherMode mode_;
};

// Twofish with a 192-bit key, which libgcrypt lacks, with the three modes over our own block
// function.
class OwnTwofishCipher final : public BlockCipher {
public:
    // A non-empty iv must hold at least kBlockSize bytes, which create ensures; ECB leaves chain_
    // unused.
    OwnTwofishCipher(ByteView key, CipherMode mode, ByteView iv) : twofish_(key), mode_(mode) {
        if (!iv.empty())
            std::memcpy(chain_, iv.data(), kBlockSize);
    }
    ~OwnTwofishCipher() override {
        wipe(chain_, sizeof chain_);
        wipe(stream_, sizeof stream_);
    }

    bool encrypt(std::span<std::uint8_t> data) override { return transform(data, true); }
    bool decrypt(std::span<std::uint8_t> data) override { return transform(data, false); }

private:
    // The direction matters for ECB and CBC alone; CTR XORs the same key stream both ways.
    bool transform(std::span<std::uint8_t> data, bool forward) {
        if (mode_ == CipherMode::Ctr) {
            for (std::uint8_t& b : data) {
                // A spent block is replaced only when another byte needs it, so leftover stream
                // serves the next call: 20 bytes followed by 12 use exactly two 16-byte blocks.
                if (streamUsed_ == kBlockSize) {
                    twofish_.encryptBlock(chain_, stream_);
                    // Big-endian increment: the loop moves left only while a byte wraps to zero,
                    // so an ending of 01 FF becomes 02 00.
                    for (int i = kBlockSize - 1; i >= 0 && ++chain_[i] == 0; --i) {
                    }
                    streamUsed_ = 0;
                }
                b ^= stream_[streamUsed_++];
            }
            return true;
        }
        if (data.size() % kBlockSize != 0)
            return false;
        for (std::size_t at = 0; at < data.size(); at += kBlockSize) {
            std::uint8_t* block = data.data() + at;
            if (mode_ == CipherMode::Ecb) {
                forward ? twofish_.encryptBlock(block, block) : twofish_.decryptBlock(block, block);
            } else if (forward) {
                for (std::size_t i = 0; i < kBlockSize; ++i)
                    block[i] ^= chain_[i];
                twofish_.encryptBlock(block, block);
                std::memcpy(chain_, block, kBlockSize);
            } else {
                // Decrypting in place destroys the cipher block that the next one must be XORed
                // with, so it is saved first.
                std::uint8_t saved[kBlockSize];
                std::memcpy(saved, block, kBlockSize);
                twofish_.decryptBlock(block, block);
                for (std::size_t i = 0; i < kBlockSize; ++i)
                    block[i] ^= chain_[i];
                std::memcpy(chain_, saved, kBlockSize);
            }
        }
        return true;
    }

    detail::Twofish twofish_;
    CipherMode mode_;
    std::uint8_t chain_[kBlockSize]{}; // CBC: the previous cipher block; CTR: the counter
    std::uint8_t stream_[kBlockSize]{};
    // Starting at a full block makes the first CTR byte generate the key stream.
    std::size_t streamUsed_ = kBlockSize;
};

std::optional<Bytes> oneShot(BlockAlgorithm algorithm, CipherMode mode, ByteView key, ByteView iv,
                             ByteView data, bool forward) {
    auto cipher = BlockCipher::create(algorithm, mode, key, iv);
    if (!cipher)
        return std::nullopt;
    Bytes out(data.begin(), data.end());
    bool ok = forward ? cipher->encrypt(out) : cipher->decrypt(out);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

std::unique_ptr<BlockCipher> BlockCipher::create(BlockAlgorithm algorithm, CipherMode mode, ByteView key,
                                                 ByteView iv, std::string* error) {
    if (!validKeyLength(key.size())) {
        setError(error, "a key of " + std::to_string(key.size()) + " bytes; 16, 24 or 32 are needed");
        return nullptr;
    }
    bool needsIv = mode != CipherMode::Ecb;
    // An IV given for ECB is refused, not ignored.
    if (needsIv ? iv.size() != kBlockSize : !iv.empty()) {
        setError(error, needsIv ? "this mode needs a 16-byte initialisation vector"
                                : "ECB takes no initialisation vector");
        return nullptr;
    }
    if (algorithm == BlockAlgorithm::Twofish && key.size() == 24)
        return std::make_unique<OwnTwofishCipher>(key, mode, iv);

    detail::ensureGcrypt();
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, gcryptAlgorithm(algorithm, key.size()), gcryptMode(mode), 0) != 0) {
        setError(error, "libgcrypt cannot open the cipher");
        return nullptr;
    }
    // The key goes in before the IV or counter, and the first failure skips the remaining steps.
    gcry_error_t failed = gcry_cipher_setkey(handle, key.data(), key.size());
    if (!failed && mode == CipherMode::Cbc)
        failed = gcry_cipher_setiv(handle, iv.data(), iv.size());
    if (!failed && mode == CipherMode::Ctr)
        failed = gcry_cipher_setctr(handle, iv.data(), iv.size());
    if (failed) {
        setError(error, std::string("libgcrypt refused the key: ") + gcry_strerror(failed));
        // No object owns the handle yet, so this path must close it.
        gcry_cipher_close(handle);
        return nullptr;
    }
    return std::make_unique<GcryptBlockCipher>(handle, mode);
}

std::optional<Bytes> encrypt(BlockAlgorithm algorithm, CipherMode mode, ByteView key, ByteView iv,
                             ByteView data) {
    return oneShot(algorithm, mode, key, iv, data, true);
}

std::optional<Bytes> decrypt(BlockAlgorithm algorithm, CipherMode mode, ByteView key, ByteView iv,
                             ByteView data) {
    return oneShot(algorithm, mode, key, iv, data, false);
}

namespace {

// A GCM handle keyed and with its IV and associated data set; null on any failure.
gcry_cipher_hd_t openGcm(ByteView key, ByteView iv, ByteView associatedData) {
    if (!validKeyLength(key.size()) || iv.size() != kGcmIvSize)
        return nullptr;
    detail::ensureGcrypt();
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, gcryptAlgorithm(BlockAlgorithm::Aes, key.size()), GCRY_CIPHER_MODE_GCM,
                         0) != 0)
        return nullptr;
    // Associated data has to be fed after key and IV but before the text; when empty, the call is
    // skipped.
    if (gcry_cipher_setkey(handle, key.data(), key.size()) != 0 ||
        gcry_cipher_setiv(handle, iv.data(), iv.size()) != 0 ||
        (!associatedData.empty() &&
         gcry_cipher_authenticate(handle, associatedData.data(), associatedData.size()) != 0)) {
        gcry_cipher_close(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

// The result is the ciphertext, as long as the plaintext, followed by the tag. gcry_cipher_final
// announces that the next encrypt call carries the last data.
std::optional<Bytes> aesGcmSeal(ByteView key, ByteView iv, ByteView associatedData, ByteView plain) {
    gcry_cipher_hd_t handle = openGcm(key, iv, associatedData);
    if (!handle)
        return std::nullopt;
    Bytes out(plain.size() + kGcmTagSize);
    bool ok = gcry_cipher_final(handle) == 0 &&
              gcry_cipher_encrypt(handle, out.data(), plain.size(), plain.data(), plain.size()) == 0 &&
              gcry_cipher_gettag(handle, out.data() + plain.size(), kGcmTagSize) == 0;
    gcry_cipher_close(handle);
    if (!ok)
        return std::nullopt;
    return out;
}

// An input of exactly kGcmTagSize bytes can open to an empty result; a shorter one is refused.
std::optional<Bytes> aesGcmOpen(ByteView key, ByteView iv, ByteView associatedData, ByteView sealed) {
    if (sealed.size() < kGcmTagSize)
        return std::nullopt;
    gcry_cipher_hd_t handle = openGcm(key, iv, associatedData);
    if (!handle)
        return std::nullopt;
    std::size_t length = sealed.size() - kGcmTagSize;
    Bytes out(length);
    bool ok = gcry_cipher_final(handle) == 0 &&
              gcry_cipher_decrypt(handle, out.data(), length, sealed.data(), length) == 0 &&
              gcry_cipher_checktag(handle, sealed.data() + length, kGcmTagSize) == 0;
    gcry_cipher_close(handle);
    if (!ok) {
        // Decryption runs before the tag is checked, so out may already hold unauthenticated
        // plaintext; it is wiped, not returned.
        wipe(out);
        return std::nullopt;
    }
    return out;
}

} // namespace platform::crypto
