/*
 * Adapts the platform's encryptor to the CAESEncryptor interface. Calls that produce output let
 * the platform encryptor fill one shared byte buffer, which is then copied into the caller's
 * string. The factory maps the integer output type to the platform's enum and answers null for an
 * unknown type or when the platform encryptor cannot be made.
 */
#include "ipc2581/aes_crypt.h"

#include "platform/crypto/encryptor.h"

namespace AESCrypt {

namespace crypto = platform::crypto;

namespace {

class PlatformEncryptor final : public CAESEncryptor {
public:
    explicit PlatformEncryptor(std::unique_ptr<crypto::Encryptor> encryptor)
        : encryptor_(std::move(encryptor)) {}

    bool BeginEntry(const std::string& entryName, CAESHeader& header) override {
        return hand(encryptor_->beginEntry(entryName, bytes_), header.Bytes());
    }
    bool EncryptBlock(std::string_view block, bool lastBlock, std::string& out) override {
        return hand(encryptor_->encryptBlock(crypto::bytesOf(block), lastBlock, bytes_), out);
    }
    bool FinishEntry(CAESTail& tail) override { return hand(encryptor_->finishEntry(bytes_), tail.Bytes()); }
    std::string Error() const override { return encryptor_->error(); }

private:
    // The encryptor call is an argument of hand, so it has already filled bytes_ when this body
    // runs. out is overwritten, not appended to, even when ok is false; the clear readies the
    // buffer for the next call.
    bool hand(bool ok, std::string& out) {
        out.assign(crypto::textOf(bytes_));
        bytes_.clear();
        return ok;
    }

    std::unique_ptr<crypto::Encryptor> encryptor_;
    crypto::Bytes bytes_;
};

} // namespace

CAESEncryptor::~CAESEncryptor() = default;

std::unique_ptr<CAESEncryptor> CAESEncryptor::CreateInstance(int outputType, const std::string& password) {
    crypto::OutputType type;
    switch (outputType) {
    case OUTPUT_ENCRYPTED:
        type = crypto::OutputType::Enciphered;
        break;
    case OUTPUT_ZIP:
        type = crypto::OutputType::Zip;
        break;
    case OUTPUT_ZIP_ENCRYPTED:
        type = crypto::OutputType::EncipheredZip;
        break;
    default:
        return nullptr;
    }
    std::unique_ptr<crypto::Encryptor> encryptor = crypto::Encryptor::create(type, password);
    if (!encryptor)
        return nullptr;
    return std::make_unique<PlatformEncryptor>(std::move(encryptor));
}

} // namespace AESCrypt
