#pragma once
// The enciphered form (layout in enciphered_layout.h): a password-protected file, enciphered
// with AES-256 under a PBKDF2-derived key and authenticated chunk by chunk, so that it can be
// written and read as a stream while no unauthenticated byte ever reaches the reader.

#include "platform/crypto/bytes.h"
#include "platform/crypto/enciphered_layout.h"

#include <filesystem>
#include <memory>

namespace platform::crypto {

struct EncipherOptions {
    enciphered::Suite suite = enciphered::Suite::AesCtrHmacSha256;
    std::uint32_t iterations = enciphered::kDefaultIterations;
    std::uint32_t chunkLimit = enciphered::kDefaultChunkLimit;
};

// Why reading an enciphered stream failed.
enum class DecipherError {
    None,
    NotEnciphered, // the bytes do not start with the form's magic
    Unsupported,   // a version, suite or key derivation this reader does not know, or limits exceeded
    WrongPassword, // the header authenticator does not match: wrong password or changed header
    Damaged,       // a chunk's tag does not match, or a length is impossible
    Truncated,     // the stream ended before its final chunk, or bytes follow the final chunk
};

// The plain fields of a header.
struct EncipheredHeader {
    enciphered::Suite suite = enciphered::Suite::AesCtrHmacSha256;
    std::uint32_t iterations = 0;
    std::uint32_t chunkLimit = 0;
    Bytes salt;
    std::string entryName;
    std::size_t size = 0; // bytes of the whole header, authenticator included
};

// Whether the bytes (the start of a file) begin with the form's magic.
bool isEnciphered(ByteView firstBytes);

// Parses the header at the start of `firstBytes` (without checking the password).
std::optional<EncipheredHeader> parseEncipheredHeader(ByteView firstBytes, DecipherError* why = nullptr);
// Parses the header and checks the password against its authenticator. An empty password is
// checked like any other: nothing stands in for it.
bool verifyPassword(ByteView firstBytes, std::string_view password, DecipherError* why = nullptr);

class Encipherer {
public:
    // Derives the keys from the password and a fresh salt. Null, with the reason in `error`, for
    // an empty password (no key is built in to stand for it), bad options or a library failure.
    static std::unique_ptr<Encipherer> create(std::string_view password, const EncipherOptions& options = {},
                                              std::string* error = nullptr);
    ~Encipherer();
    Encipherer(const Encipherer&) = delete;
    Encipherer& operator=(const Encipherer&) = delete;

    // Appends the header, once, before anything else. The entry name is the name of the file
    // that is enciphered (at most enciphered::kMaxNameLength bytes).
    bool writeHeader(std::string_view entryName, Bytes& out);
    // Appends to `out` the chunks that are full; the rest waits for more data or `finish`.
    bool update(ByteView plain, Bytes& out);
    // Appends the remaining data as the final chunk (possibly empty). Nothing may follow.
    bool finish(Bytes& out);
    const std::string& error() const { return error_; }

private:
    Encipherer();
    bool sealChunk(ByteView plain, bool final, Bytes& out);
    struct Keys;
    std::unique_ptr<Keys> keys_;
    EncipherOptions options_;
    Bytes salt_;
    Bytes authenticator_;
    Bytes pending_;
    std::uint64_t chunkNumber_ = 0;
    bool headerWritten_ = false;
    bool finished_ = false;
    std::string error_;
};

class Decipherer {
public:
    explicit Decipherer(std::string_view password);
    ~Decipherer();
    Decipherer(const Decipherer&) = delete;
    Decipherer& operator=(const Decipherer&) = delete;

    // Takes the next bytes of the stream (from its first byte on, in pieces of any size) and
    // appends to `out` the plain text of every chunk that is complete and authentic. False at
    // the first failure (see `failure`); nothing of a chunk that failed is given out.
    bool update(ByteView in, Bytes& out);
    // True when the final chunk has been read and nothing followed it.
    bool finish();
    DecipherError failure() const { return failure_; }
    const std::string& error() const { return error_; }
    // Valid once the header has been read.
    const EncipheredHeader& header() const { return header_; }

private:
    bool fail(DecipherError why, std::string text);
    bool takeHeader();
    bool takeChunk(Bytes& out, bool& progressed);
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string password_;
    Bytes buffered_;
    std::size_t consumed_ = 0;
    EncipheredHeader header_;
    Bytes authenticator_;
    bool haveHeader_ = false;
    bool sawFinal_ = false;
    std::uint64_t chunkNumber_ = 0;
    DecipherError failure_ = DecipherError::None;
    std::string error_;
};

// Whole buffers.
std::optional<Bytes> encipher(ByteView plain, std::string_view password, std::string_view entryName = {},
                              const EncipherOptions& options = {}, std::string* error = nullptr);
std::optional<Bytes> decipher(ByteView data, std::string_view password, DecipherError* why = nullptr,
                              std::string* error = nullptr);

// Files, streamed. The target is written through the atomic writer and replaced only when the
// whole source has been read (and, deciphering, authenticated): a failure leaves it untouched.
bool encipherFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string_view password, const EncipherOptions& options = {},
                  std::string* error = nullptr);
bool decipherFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string_view password, DecipherError* why = nullptr, std::string* error = nullptr);

} // namespace platform::crypto
