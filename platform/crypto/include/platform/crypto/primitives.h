#pragma once
// The building blocks: secure random bytes, SHA-256, HMAC-SHA256, PBKDF2-HMAC-SHA256 and a
// comparison whose time does not depend on where two byte strings differ.

#include "platform/crypto/bytes.h"

#include <array>
#include <memory>

namespace platform::crypto {

constexpr std::size_t kSha256Size = 32;
using Digest = std::array<std::uint8_t, kSha256Size>;

// Fills `out` from the system's strong random source; false only when that source fails.
bool randomBytes(std::span<std::uint8_t> out);
// `count` strong random bytes; throws std::runtime_error when the source fails.
Bytes randomBytes(std::size_t count);

Digest sha256(ByteView data);
Digest hmacSha256(ByteView key, ByteView data);

// HMAC-SHA256 over data given in pieces.
class HmacSha256 {
public:
    explicit HmacSha256(ByteView key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    void update(ByteView data);
    // The tag of everything given so far; the object then starts over with the same key.
    Digest finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// PBKDF2 with HMAC-SHA256 as its pseudo-random function. std::nullopt when the iteration count
// is 0, the length is 0 or the derivation fails. An empty password derives a key like any other.
std::optional<Bytes> pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t iterations,
                                      std::size_t length);

// Whether the two byte strings are equal, taking the same time wherever they differ (it depends
// only on the lengths).
bool constantTimeEqual(ByteView a, ByteView b);

} // namespace platform::crypto
