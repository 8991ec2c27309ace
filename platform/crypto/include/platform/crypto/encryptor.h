#pragma once
// The streaming encryptor that writers put between their text and their output file: it wraps
// the output in a header record, transforms the text block by block and ends it with a tail
// record. Three kinds of output: the enciphered form, a zip archive holding the text as one
// entry, and a zip archive whose entry is AES-256 encrypted.

#include "platform/crypto/bytes.h"
#include "platform/crypto/enciphered.h"

#include <memory>

namespace platform::crypto {

enum class OutputType {
    Enciphered = 1,    // the enciphered form (password required)
    Zip = 2,           // a zip archive; a password given with it is not used
    EncipheredZip = 3, // a zip archive with an AES-256 encrypted entry (password required)
};

class Encryptor {
public:
    // Null, with the reason in `error`, when the kind needs a password and it is empty, or the
    // underlying cipher or archive cannot be made. A caller must then write nothing rather than
    // fall back to plain text.
    static std::unique_ptr<Encryptor> create(OutputType type, std::string_view password,
                                             std::string* error = nullptr,
                                             const EncipherOptions& options = {});
    virtual ~Encryptor() = default;

    OutputType type() const { return type_; }
    // The header record that goes before the first block, for an entry of that name.
    virtual bool beginEntry(std::string_view entryName, Bytes& header) = 0;
    // The bytes that stand for `block`; possibly none yet (they follow with later blocks or the
    // tail). `last` marks the final block of the text; it may be given more than once.
    virtual bool encryptBlock(ByteView block, bool last, Bytes& out) = 0;
    // The tail record that ends the output.
    virtual bool finishEntry(Bytes& tail) = 0;
    const std::string& error() const { return error_; }

protected:
    explicit Encryptor(OutputType type) : type_(type) {}
    std::string error_;

private:
    OutputType type_;
};

} // namespace platform::crypto
