#include "archivestub/package_cipher.h"

#include "archivestub/settings_layout.h"
#include "archivestub/symmetric_key.h"
#include "platform/crypto/enciphered.h"

namespace archivestub {

DecipherResult decipherPayload(std::uint32_t passwordMode, const std::string& password,
                               const std::filesystem::path& source, const std::filesystem::path& target) {
    if (passwordMode == layout::kAesGcm) {
        if (password.empty())
            return DecipherResult::NoKey;
        platform::crypto::DecipherError why = platform::crypto::DecipherError::None;
        if (platform::crypto::decipherFile(source, target, password, &why))
            return DecipherResult::Ok;
        return why == platform::crypto::DecipherError::WrongPassword ? DecipherResult::WrongPassword
                                                                     : DecipherResult::Failed;
    }
    auto key = CreateKey(password.c_str(), passwordMode, false);
    if (!key)
        return DecipherResult::NoKey;
    // The legacy modes cannot tell a wrong password from damage: only the padding is checked.
    return key->DecryptFile(source.string(), target.string()) ? DecipherResult::Ok
                                                              : DecipherResult::WrongPassword;
}

bool encipherPayload(const std::string& password, const std::filesystem::path& source,
                     const std::filesystem::path& target, std::uint32_t iterations) {
    platform::crypto::EncipherOptions options;
    options.suite = platform::crypto::enciphered::Suite::AesGcm;
    if (iterations != 0)
        options.iterations = iterations;
    return platform::crypto::encipherFile(source, target, password, options);
}

} // namespace archivestub
