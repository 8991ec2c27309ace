#include "platform/crypto/encryptor.h"

#include "platform/crypto/zip.h"

namespace platform::crypto {

namespace {

class EncipheringEncryptor final : public Encryptor {
public:
    explicit EncipheringEncryptor(std::unique_ptr<Encipherer> encipherer)
        : Encryptor(OutputType::Enciphered), encipherer_(std::move(encipherer)) {}

    bool beginEntry(std::string_view entryName, Bytes& header) override {
        header.clear();
        return check(encipherer_->writeHeader(entryName, header));
    }
    bool encryptBlock(ByteView block, bool, Bytes& out) override {
        // The final chunk is sealed by the tail; a block marked last is one more block, since a
        // caller may mark several.
        out.clear();
        return check(encipherer_->update(block, out));
    }
    bool finishEntry(Bytes& tail) override {
        tail.clear();
        return check(encipherer_->finish(tail));
    }

private:
    bool check(bool ok) {
        if (!ok)
            error_ = encipherer_->error();
        return ok;
    }
    std::unique_ptr<Encipherer> encipherer_;
};

// A zip archive of one entry: the header record is the entry's local header, the blocks its
// compressed (and encrypted) data, the tail the rest of the entry and the central directory.
class ZipEncryptor final : public Encryptor {
public:
    ZipEncryptor(OutputType type, const std::string& password) : Encryptor(type) {
        options_.password = password;
    }

    bool start(std::string* error) {
        writer_ = ZipStreamWriter::create(
            [this](ByteView bytes) {
                made_.insert(made_.end(), bytes.begin(), bytes.end());
                return true;
            },
            options_, error);
        return writer_ != nullptr;
    }

    bool beginEntry(std::string_view entryName, Bytes& header) override {
        return hand(writer_->beginEntry(entryName), header);
    }
    bool encryptBlock(ByteView block, bool, Bytes& out) override { return hand(writer_->write(block), out); }
    bool finishEntry(Bytes& tail) override { return hand(writer_->finishEntry() && writer_->close(), tail); }

private:
    // Gives out what the archive writer has made since the last call.
    bool hand(bool ok, Bytes& out) {
        out.clear();
        if (!ok) {
            error_ = writer_->error();
            return false;
        }
        out.swap(made_);
        return true;
    }
    ZipWriteOptions options_;
    std::unique_ptr<ZipStreamWriter> writer_;
    Bytes made_;
};

} // namespace

std::unique_ptr<Encryptor> Encryptor::create(OutputType type, std::string_view password, std::string* error,
                                             const EncipherOptions& options) {
    auto refuse = [&](std::string text) -> std::unique_ptr<Encryptor> {
        if (error)
            *error = std::move(text);
        return nullptr;
    };
    switch (type) {
    case OutputType::Enciphered: {
        std::string reason;
        auto encipherer = Encipherer::create(password, options, &reason);
        if (!encipherer)
            return refuse(reason);
        return std::make_unique<EncipheringEncryptor>(std::move(encipherer));
    }
    case OutputType::Zip:
    case OutputType::EncipheredZip: {
        if (type == OutputType::EncipheredZip && password.empty())
            return refuse("an empty password cannot protect a file");
        // A plain zip is asked for without protection: a password given with it is not used.
        auto encryptor = std::make_unique<ZipEncryptor>(
            type, type == OutputType::EncipheredZip ? std::string(password) : std::string());
        std::string reason;
        if (!encryptor->start(&reason))
            return refuse(reason);
        return encryptor;
    }
    }
    return refuse("unknown output type");
}

} // namespace platform::crypto
