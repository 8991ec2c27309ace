#pragma once
// Twofish block encryption with keys of 128, 192 and 256 bits, written from the algorithm's
// published description. libgcrypt's Twofish takes only 128- and 256-bit keys; older packages
// also use 192-bit ones.

#include <array>
#include <cstdint>
#include <span>

namespace platform::crypto::detail {

class Twofish {
public:
    // `key` holds 16, 24 or 32 bytes.
    explicit Twofish(std::span<const std::uint8_t> key);
    ~Twofish();
    Twofish(const Twofish&) = delete;
    Twofish& operator=(const Twofish&) = delete;

    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    std::uint32_t g(std::uint32_t x) const;
    std::array<std::uint32_t, 40> subkeys_{};
    // The key-dependent S-boxes folded with the MDS matrix: g(x) is the xor of one entry per byte.
    std::array<std::array<std::uint32_t, 256>, 4> sbox_{};
};

} // namespace platform::crypto::detail
