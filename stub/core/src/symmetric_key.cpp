#include "archivestub/symmetric_key.h"

#include "platform/atomic_file.h"
#include "platform/crypto/bytes.h"
#include "platform/paths.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace archivestub {

namespace crypto = platform::crypto;

namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kFilePiece = 64 * 1024;

// The last block of a text: the r remaining bytes, zeros, and the padding count 16 - r.
void padLastBlock(std::uint8_t* block, std::size_t remaining) {
    std::memset(block + remaining, 0, kBlock - remaining);
    block[kBlock - 1] = static_cast<std::uint8_t>(kBlock - remaining);
}

// The last deciphered block carries whole padding: a count of 1 to 16 and zero bytes before it.
// Only the count was checked once, so about one wrong password in 15 passed; checking the zero
// fill as well lets through far fewer (the legacy ciphers carry no authentication).
bool paddingIsWhole(const std::uint8_t* block) {
    std::uint8_t padding = block[kBlock - 1];
    if (padding == 0 || padding > kBlock)
        return false;
    for (std::size_t i = kBlock - padding; i + 1 < kBlock; ++i)
        if (block[i] != 0)
            return false;
    return true;
}

// The source, open for reading, when both names are given and it holds one byte at least.
std::optional<std::ifstream> openSource(std::string_view source, std::string_view target) {
    if (source.empty() || target.empty())
        return std::nullopt;
    std::ifstream in(platform::toNativePath(source), std::ios::binary);
    if (!in || in.peek() == std::ifstream::traits_type::eof())
        return std::nullopt;
    return in;
}

} // namespace

// ECB under one key, for TAESHelper and TTwoFishHelper.
class EcbHelper : public ISimetricAlgorithms {
public:
    EcbHelper(crypto::BlockAlgorithm algorithm, crypto::ByteView key)
        : encryptor_(crypto::BlockCipher::create(algorithm, crypto::CipherMode::Ecb, key)),
          decryptor_(crypto::BlockCipher::create(algorithm, crypto::CipherMode::Ecb, key)),
          bits_(static_cast<unsigned>(key.size() * 8)) {}
    bool ok() const { return encryptor_ && decryptor_; }

    int EncryptBlock(const std::uint8_t* in, std::uint8_t* out) override {
        return transform(*encryptor_, in, out, true);
    }
    int DecryptBlock(const std::uint8_t* in, std::uint8_t* out) override {
        return transform(*decryptor_, in, out, false);
    }
    void SetKeyLength(unsigned bits) override { bits_ = bits; }
    unsigned KeyLength() const override { return bits_; }

    // Whole runs of blocks at once, for files.
    bool encryptBlocks(std::span<std::uint8_t> data) { return encryptor_->encrypt(data); }
    bool decryptBlocks(std::span<std::uint8_t> data) { return decryptor_->decrypt(data); }

private:
    static int transform(crypto::BlockCipher& cipher, const std::uint8_t* in, std::uint8_t* out,
                         bool forward) {
        std::memmove(out, in, kBlock);
        bool done = forward ? cipher.encrypt(std::span<std::uint8_t>(out, kBlock))
                            : cipher.decrypt(std::span<std::uint8_t>(out, kBlock));
        return done ? static_cast<int>(kBlock * 8) : 0;
    }
    std::unique_ptr<crypto::BlockCipher> encryptor_;
    std::unique_ptr<crypto::BlockCipher> decryptor_;
    unsigned bits_;
};

class TAESHelper final : public EcbHelper {
public:
    explicit TAESHelper(crypto::ByteView key) : EcbHelper(crypto::BlockAlgorithm::Aes, key) {}
};

class TTwoFishHelper final : public EcbHelper {
public:
    explicit TTwoFishHelper(crypto::ByteView key) : EcbHelper(crypto::BlockAlgorithm::Twofish, key) {}
};

template <typename Cipher> class TSimetricKeyX : public ISimetricKey {
public:
    TSimetricKeyX(std::uint32_t algorithm, crypto::Bytes key, std::string hexPassword)
        : algorithm_(algorithm), cipher_(key), hexPassword_(std::move(hexPassword)) {
        crypto::wipe(key);
    }
    ~TSimetricKeyX() override { crypto::wipe(hexPassword_); }
    bool ok() const { return cipher_.ok(); }

    int EncryptFile(std::string_view source, std::string_view target) override {
        auto opened = openSource(source, target);
        if (!opened)
            return 0;
        std::ifstream& in = *opened;
        platform::AtomicFileWriter out(platform::toNativePath(target));
        std::vector<std::uint8_t> piece(kFilePiece + kBlock);
        for (;;) {
            in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(kFilePiece));
            std::size_t got = static_cast<std::size_t>(in.gcount());
            if (in.bad())
                return 0;
            bool last = got < kFilePiece;
            std::size_t length = got;
            if (last) {
                std::size_t whole = got / kBlock * kBlock;
                padLastBlock(piece.data() + whole, got - whole);
                length = whole + kBlock;
            }
            if (!cipher_.encryptBlocks(std::span<std::uint8_t>(piece.data(), length)) ||
                !out.write(std::string_view(reinterpret_cast<const char*>(piece.data()), length)))
                return 0;
            if (last)
                return out.commit() ? 1 : 0;
        }
    }

    int DecryptFile(std::string_view source, std::string_view target) override {
        auto opened = openSource(source, target);
        if (!opened)
            return 0;
        std::ifstream& in = *opened;
        platform::AtomicFileWriter out(platform::toNativePath(target));
        // The last block is held back until the end shows it is the last: it carries the padding.
        std::vector<std::uint8_t> piece(kFilePiece);
        std::vector<std::uint8_t> held;
        for (;;) {
            in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
            std::size_t got = static_cast<std::size_t>(in.gcount());
            if (in.bad() || got % kBlock != 0)
                return 0;
            if (got == 0)
                break;
            if (!cipher_.decryptBlocks(std::span<std::uint8_t>(piece.data(), got)))
                return 0;
            if (!held.empty() &&
                !out.write(std::string_view(reinterpret_cast<const char*>(held.data()), held.size())))
                return 0;
            held.assign(piece.begin() + static_cast<std::ptrdiff_t>(got - kBlock),
                        piece.begin() + static_cast<std::ptrdiff_t>(got));
            if (got > kBlock &&
                !out.write(std::string_view(reinterpret_cast<const char*>(piece.data()), got - kBlock)))
                return 0;
        }
        if (held.empty() || !paddingIsWhole(held.data()))
            return 0;
        std::uint8_t padding = held.back();
        if (!out.write(std::string_view(reinterpret_cast<const char*>(held.data()), kBlock - padding)))
            return 0;
        return out.commit() ? 1 : 0;
    }

    int EncryptText(const char* text, char* out, std::uint32_t lenInput, std::uint32_t lenOutput) override {
        // Every started block gives 32 digits, and a whole block of padding follows a length
        // that is a multiple of 16: the output must hold them all and the NUL.
        if (!text || !*text || !out || lenInput == 0 || lenOutput == 0 || lenOutput < 2ull * lenInput + 1 ||
            lenOutput < 2 * paddedLength(lenInput) + 1)
            return 0;
        std::string hex;
        for (std::uint32_t at = 0; at <= lenInput; at += kBlock) {
            std::uint8_t block[kBlock];
            std::size_t count = std::min<std::size_t>(kBlock, lenInput - at);
            std::memcpy(block, text + at, count);
            if (count < kBlock)
                padLastBlock(block, count);
            if (cipher_.EncryptBlock(block, block) == 0)
                return 0;
            hex += crypto::toHex(crypto::ByteView(block, kBlock), true);
            if (count < kBlock)
                break;
        }
        std::memcpy(out, hex.c_str(), hex.size() + 1);
        return 1;
    }

    int DecryptText(const char* hexText, char* out, std::uint32_t lenInput,
                    std::uint32_t lenOutput) override {
        if (!hexText || !*hexText || !out || lenInput == 0 || lenInput % 32 != 0 ||
            lenOutput < lenInput / 2 + 1)
            return 0;
        auto bytes = crypto::fromHex(std::string_view(hexText, lenInput));
        if (!bytes)
            return 0;
        for (std::size_t at = 0; at < bytes->size(); at += kBlock)
            if (cipher_.DecryptBlock(bytes->data() + at, bytes->data() + at) == 0)
                return 0;
        if (!paddingIsWhole(bytes->data() + bytes->size() - kBlock))
            return 0;
        std::uint8_t padding = bytes->back();
        std::size_t length = bytes->size() - padding;
        std::memcpy(out, bytes->data(), length);
        out[length] = '\0';
        crypto::wipe(*bytes);
        return 1;
    }

    // The self-decrypting program is a resource this stub does not carry.
    int MakeSelfDecryptingExe(std::string_view, std::string_view, std::string_view,
                              std::string_view) override {
        return 0;
    }

    unsigned KeyLength() const override { return cipher_.KeyLength(); }
    const std::string& HexPassword() const override { return hexPassword_; }
    std::uint32_t Algorithm() const override { return algorithm_; }

private:
    std::uint32_t algorithm_;
    Cipher cipher_;
    std::string hexPassword_;
};

class TAESKey final : public TSimetricKeyX<TAESHelper> {
public:
    using TSimetricKeyX::TSimetricKeyX;
};

class TTwoFishKey final : public TSimetricKeyX<TTwoFishHelper> {
public:
    using TSimetricKeyX::TSimetricKeyX;
};

std::unique_ptr<ISimetricKey> CreateKey(const char* password, std::uint32_t algorithm, bool hexadecimal) {
    if (!password || !*password || (algorithm != kTwofish && algorithm != kAes))
        return nullptr;
    std::string cut(password, std::min<std::size_t>(std::strlen(password), hexadecimal ? 64 : 32));
    crypto::Bytes key;
    std::string hexPassword;
    if (hexadecimal) {
        auto decoded = crypto::fromHex(cut);
        if (!decoded || decoded->empty())
            return nullptr;
        key = std::move(*decoded);
        hexPassword = cut;
    } else {
        key.assign(cut.begin(), cut.end());
        hexPassword = crypto::toHex(key, true);
    }
    crypto::wipe(cut);
    // 128, 192 or 256 bits: the next size up, the key bytes zero-padded to it.
    std::size_t size = key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32;
    key.resize(size, 0);
    std::unique_ptr<ISimetricKey> made;
    if (algorithm == kAes) {
        auto aes = std::make_unique<TAESKey>(algorithm, key, hexPassword);
        if (aes->ok())
            made = std::move(aes);
    } else {
        auto twofish = std::make_unique<TTwoFishKey>(algorithm, key, hexPassword);
        if (twofish->ok())
            made = std::move(twofish);
    }
    crypto::wipe(key);
    crypto::wipe(hexPassword);
    return made;
}

} // namespace archivestub
