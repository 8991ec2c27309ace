#pragma once
// Byte buffers as the crypto layer takes and gives them, and the few helpers every caller needs
// around them (hexadecimal text, wiping secrets).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view textOf(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Two hexadecimal digits per byte.
std::string toHex(ByteView bytes, bool upperCase = false);
// The bytes of a text of hexadecimal digits (either case); std::nullopt for an odd count or a
// character that is not a digit.
std::optional<Bytes> fromHex(std::string_view digits);

// Overwrites memory that held a key or a password, in a way the compiler does not drop.
void wipe(void* data, std::size_t size);
inline void wipe(Bytes& bytes) {
    wipe(bytes.data(), bytes.size());
}
inline void wipe(std::string& text) {
    wipe(text.data(), text.size());
}

} // namespace platform::crypto
