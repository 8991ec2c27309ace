#pragma once
// Password keys and the legacy file cipher of packages: AES or Twofish in ECB mode under the
// password's own bytes, with ANSI X9.23 padding (zero fill, the last byte the padding count).
// These are read for compatibility only; new packages are sealed with the enciphered form
// (AES-256-GCM under a PBKDF2-derived key, see package_cipher.h).

#include "platform/crypto/cipher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace archivestub {

// The algorithm numbers, as the settings record's password mode has them.
enum KeyAlgorithm : std::uint32_t { kTwofish = 1, kAes = 2 };

// One block cipher in ECB mode with its encryption and decryption schedules.
class ISimetricAlgorithms {
public:
    virtual ~ISimetricAlgorithms() = default;
    // One 16-byte block; the number of bits processed (128), 0 on failure.
    virtual int EncryptBlock(const std::uint8_t* in, std::uint8_t* out) = 0;
    virtual int DecryptBlock(const std::uint8_t* in, std::uint8_t* out) = 0;
    virtual void SetKeyLength(unsigned bits) = 0;
    virtual unsigned KeyLength() const = 0;
};

// A password key: its algorithm and the cipher it owns. Operations answer 1 on success.
class ISimetricKey {
public:
    virtual ~ISimetricKey() = default;
    virtual int EncryptFile(std::string_view source, std::string_view target) = 0;
    virtual int DecryptFile(std::string_view source, std::string_view target) = 0;
    // The first lenInput bytes of text, enciphered, as upper-case hexadecimal digits (32 per
    // block) and a NUL; `out` holds lenOutput bytes.
    virtual int EncryptText(const char* text, char* out, std::uint32_t lenInput, std::uint32_t lenOutput) = 0;
    virtual int DecryptText(const char* hexText, char* out, std::uint32_t lenInput,
                            std::uint32_t lenOutput) = 0;
    virtual int MakeSelfDecryptingExe(std::string_view source, std::string_view destination,
                                      std::string_view first, std::string_view second) = 0;
    virtual unsigned KeyLength() const = 0;
    virtual const std::string& HexPassword() const = 0;
    virtual std::uint32_t Algorithm() const = 0;
};

// A new key for algorithm 1 (Twofish) or 2 (AES); null for a missing or empty password, another
// algorithm, or (hexadecimal) digits that are not hexadecimal. Without the flag the password is
// cut to 32 characters and its bytes are the key; with it, up to 64 hexadecimal digits are.
std::unique_ptr<ISimetricKey> CreateKey(const char* password, std::uint32_t algorithm, bool hexadecimal);

// The enciphered length of n bytes: 16 * (floor(n / 16) + 1).
constexpr std::uint64_t paddedLength(std::uint64_t n) {
    return 16 * (n / 16 + 1);
}

} // namespace archivestub
