/*
 * Turns bytes into hexadecimal text and back, and overwrites memory that held secrets; the
 * functions share no state.
 */
#include "platform/crypto/bytes.h"

#include <cstring>

namespace platform::crypto {

std::string toHex(ByteView bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

namespace {
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

// Both letter cases are accepted, and empty text gives an empty result, not nullopt. "3f" gives 3
// << 4 | 15 = 63, while "3" and "3g" are refused.
std::optional<Bytes> fromHex(std::string_view digits) {
    if (digits.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes(digits.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = hexDigitValue(digits[2 * i]);
        int low = hexDigitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

// explicit_bzero, unlike memset, is not optimised away when the memory is never read again.
void wipe(void* data, std::size_t size) {
    if (data && size)
        ::explicit_bzero(data, size);
}

} // namespace platform::crypto
