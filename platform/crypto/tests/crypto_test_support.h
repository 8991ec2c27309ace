#pragma once
// Shared by the crypto tests: hexadecimal fixtures and the zip checkers found on this machine.

#include "platform/crypto/bytes.h"

#include <gtest/gtest.h>
#include <string>
#include <tsn_test/support.h>

namespace crypto_test {

inline platform::crypto::Bytes hex(std::string_view digits) {
    auto bytes = platform::crypto::fromHex(digits);
    EXPECT_TRUE(bytes.has_value()) << digits;
    return bytes.value_or(platform::crypto::Bytes{});
}

// Debian's 7zip package names its program 7zz; p7zip named it 7z.
inline std::string sevenZipProgram() {
    for (const char* name : {"7z", "7zz"})
        if (tsn::test::haveTool(name))
            return name;
    return {};
}

} // namespace crypto_test

#define CRYPTO_REQUIRE_7Z()                                                                                  \
    do {                                                                                                     \
        if (crypto_test::sevenZipProgram().empty())                                                          \
            GTEST_SKIP() << "outside checker 7z is not installed (scripts/bootstrap installs it)";           \
    } while (0)
