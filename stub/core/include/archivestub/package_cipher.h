#pragma once
// Deciphering a package's payload by its password mode, and enciphering new ones.

#include <cstdint>
#include <filesystem>
#include <string>

namespace archivestub {

enum class DecipherResult { Ok, NoKey, WrongPassword, Failed };

// Deciphers `source` into `target` (replaced only on success) for the password mode: the legacy
// Twofish and AES modes through the ECB key, the authenticated mode through the enciphered form.
DecipherResult decipherPayload(std::uint32_t passwordMode, const std::string& password,
                               const std::filesystem::path& source, const std::filesystem::path& target);

// Enciphers `source` into `target` in the authenticated mode (layout::kAesGcm). Tests may lower
// the key derivation's cost.
bool encipherPayload(const std::string& password, const std::filesystem::path& source,
                     const std::filesystem::path& target, std::uint32_t iterations = 0);

} // namespace archivestub
