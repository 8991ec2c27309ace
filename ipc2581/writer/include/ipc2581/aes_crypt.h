#pragma once
// The output containers of an export, behind the encryptor interface the serialiser drives:
// a header record before the text, the text transformed block by block, a tail record after it.
//
// Output types:
//   1  the enciphered form: a PBKDF2-derived AES-256 key, the text enciphered, and a tail that
//      authenticates header and ciphertext (HMAC), so a wrong password or a changed byte is
//      refused when the file is read back;
//   2  a zip archive holding the text as one entry;
//   3  a zip archive whose entry is enciphered with AES-256 (the zip format's own AES scheme).
// An encryptor that needs a password is never made without one. The reader deciphers the
// enciphered form through the platform's cipher layer.

#include "ipc2581/export_macro.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace AESCrypt {

enum OutputType : int {
    OUTPUT_ENCRYPTED = 1,
    OUTPUT_ZIP = 2,
    OUTPUT_ZIP_ENCRYPTED = 3,
};

// A record written as it stands before or after the transformed text.
class IPCEXCHANGE_API CAESRecord {
public:
    std::size_t GetLength() const { return bytes_.size(); }
    std::string& Bytes() { return bytes_; }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class IPCEXCHANGE_API CAESHeader : public CAESRecord {
public:
    std::size_t GetHeaderLen() const { return GetLength(); }
};

class IPCEXCHANGE_API CAESTail : public CAESRecord {
public:
    std::size_t GetTailLen() const { return GetLength(); }
};

class IPCEXCHANGE_API CAESEncryptor {
public:
    // null when the encryptor cannot be made (an unknown type, a missing password for types 1
    // and 3, or a failure of the cipher library).
    static std::unique_ptr<CAESEncryptor> CreateInstance(int outputType, const std::string& password);
    virtual ~CAESEncryptor();

    // The record before the text, for the entry of that name.
    virtual bool BeginEntry(const std::string& entryName, CAESHeader& header) = 0;
    // Transforms one block; `out` receives what is ready to be written (possibly nothing).
    virtual bool EncryptBlock(std::string_view block, bool lastBlock, std::string& out) = 0;
    // The record after the text.
    virtual bool FinishEntry(CAESTail& tail) = 0;
    // Why the last operation failed.
    virtual std::string Error() const = 0;
};

} // namespace AESCrypt
