#include "aes_crypt.h"

#include <cstring>

namespace AESCrypt {

std::size_t CAESRecord::WriteToBuffer(char* buffer, std::size_t capacity) const {
    if (bytes_.size() > capacity)
        return 0;
    std::memcpy(buffer, bytes_.data(), bytes_.size());
    return bytes_.size();
}

CAESEncryptor::~CAESEncryptor() = default;

std::unique_ptr<CAESEncryptor> CAESEncryptor::CreateInstance(int, const std::string&) { return nullptr; }

} // namespace AESCrypt
