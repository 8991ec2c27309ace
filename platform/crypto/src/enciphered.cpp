/*
 * Protects data with a password as a header followed by numbered, separately authenticated chunks,
 * and reads that form back. PBKDF2 turns password and salt into a cipher key and a MAC key; the
 * MAC key signs the header, and that authenticator enters the tag of each chunk, tying the chunks
 * to their header and place. Encipherer must be driven as create, writeHeader, update as often as
 * needed, then finish. Decipherer takes input cut at arbitrary points, buffers it until a header
 * or chunk is whole, and needs finish to confirm that the final chunk came. The buffer and file
 * functions at the end drive these two classes.
 */
#include "platform/crypto/enciphered.h"

#include "platform/atomic_file.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/primitives.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace platform::crypto {

namespace layout = enciphered;

namespace {

// Writes the lowest width bytes, least significant first, and drops higher ones: 0x0102 with width
// 2 is stored as 02 01.
void putLittle(std::uint8_t* at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint64_t getLittle(const std::uint8_t* at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint64_t(at[i]) << (8 * i);
    return value;
}

// What a chunk's tag covers besides its ciphertext.
Bytes chunkAssociatedData(ByteView authenticator, std::uint64_t number, std::uint32_t lengthField) {
    Bytes data(authenticator.begin(), authenticator.end());
    // After the authenticator come 8 bytes of chunk number and 4 of length field. The number makes
    // a moved, repeated or dropped chunk fail its tag; the length field brings the final flag
    // under the tag too.
    data.resize(authenticator.size() + 12);
    putLittle(data.data() + authenticator.size(), number, 8);
    putLittle(data.data() + authenticator.size() + 8, lengthField, 4);
    return data;
}

// The chunk number fills the upper 8 bytes, big-endian, and the lower 8 start at zero to count
// blocks within the chunk. Chunk 1 thus starts at 00..01 00..00, and chunk lengths of under 4 GiB
// cannot push one chunk's counters into the next one's range.
Bytes ctrCounterBlock(std::uint64_t number) {
    Bytes block(kBlockSize, 0);
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<std::uint8_t>(number >> (8 * (7 - i)));
    return block;
}

// The number is little-endian here, unlike in ctrCounterBlock, and the bytes after the first 8
// stay zero. Changing either order would make existing data unreadable.
Bytes gcmIv(std::uint64_t number) {
    Bytes iv(kGcmIvSize, 0);
    putLittle(iv.data(), number, 8);
    return iv;
}

// Takes the raw byte so that a value read from a header can be checked before it is cast to Suite.
bool knownSuite(std::uint8_t value) {
    return value == static_cast<std::uint8_t>(layout::Suite::AesCtrHmacSha256) ||
           value == static_cast<std::uint8_t>(layout::Suite::AesGcm);
}

} // namespace

// The two keys the password gives, wiped when they go.
struct EncipheredKeys {
    Bytes cipherKey;
    Bytes macKey;
    ~EncipheredKeys() {
        wipe(cipherKey);
        wipe(macKey);
    }
    // One PBKDF2 run yields both keys: the first kCipherKeySize bytes encrypt, the rest
    // authenticate. Returns null when the derivation fails, and wipes the joint buffer once it is
    // split.
    static std::unique_ptr<EncipheredKeys> derive(std::string_view password, ByteView salt,
                                                  std::uint32_t iterations) {
        auto derived = pbkdf2HmacSha256(password, salt, iterations, layout::kDerivedKeySize);
        if (!derived)
            return nullptr;
        auto keys = std::make_unique<EncipheredKeys>();
        keys->cipherKey.assign(derived->begin(), derived->begin() + layout::kCipherKeySize);
        keys->macKey.assign(derived->begin() + layout::kCipherKeySize, derived->end());
        wipe(*derived);
        return keys;
    }
    Digest headerAuthenticator(ByteView headerBytes) const { return hmacSha256(macKey, headerBytes); }
};

// Neither type adds members, so the owners fill them by swapping in the two vectors of a derived
// EncipheredKeys.
struct Encipherer::Keys : EncipheredKeys {};
struct Decipherer::Keys : EncipheredKeys {};

// Input shorter than the magic gives false as well, so callers that read piecewise must tell "too
// short" from "different" themselves.
bool isEnciphered(ByteView firstBytes) {
    return firstBytes.size() >= layout::kMagic.size() &&
           std::equal(layout::kMagic.begin(), layout::kMagic.end(), firstBytes.begin());
}

// Checks form only; whether the header is genuine needs the password. Lengths are tested before
// the fields behind them are read, and Truncated means that more bytes may still make the header
// valid, which takeHeader relies on.
std::optional<EncipheredHeader> parseEncipheredHeader(ByteView bytes, DecipherError* why) {
    auto refuse = [&](DecipherError reason) -> std::optional<EncipheredHeader> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!isEnciphered(bytes))
        return refuse(bytes.size() < layout::kMagic.size() ? DecipherError::Truncated
                                                           : DecipherError::NotEnciphered);
    if (bytes.size() < layout::kFixedHeaderSize)
        return refuse(DecipherError::Truncated);
    const std::uint8_t* p = bytes.data();
    EncipheredHeader header;
    header.iterations = static_cast<std::uint32_t>(getLittle(p + layout::kIterationsOffset, 4));
    header.chunkLimit = static_cast<std::uint32_t>(getLittle(p + layout::kChunkLimitOffset, 4));
    std::size_t nameLength = getLittle(p + layout::kNameLengthOffset, 2);
    // The bounds are enforced before the values are used: iterations decides how long the key
    // derivation runs, and chunkLimit how much a reader may have to buffer for one chunk.
    if (p[layout::kVersionOffset] != layout::kVersion || !knownSuite(p[layout::kSuiteOffset]) ||
        p[layout::kKdfOffset] != layout::kKdfPbkdf2Sha256 || header.iterations == 0 ||
        header.iterations > layout::kMaxIterations || header.chunkLimit == 0 ||
        header.chunkLimit > layout::kMaxChunkLimit || nameLength > layout::kMaxNameLength)
        return refuse(DecipherError::Unsupported);
    // The size counts the trailing authenticator: with a 5-byte name it is kFixedHeaderSize + 5 +
    // kAuthenticatorSize.
    header.size = layout::kFixedHeaderSize + nameLength + layout::kAuthenticatorSize;
    if (bytes.size() < header.size)
        return refuse(DecipherError::Truncated);
    header.suite = static_cast<layout::Suite>(p[layout::kSuiteOffset]);
    header.salt.assign(p + layout::kSaltOffset, p + layout::kSaltOffset + layout::kSaltSize);
    header.entryName.assign(reinterpret_cast<const char*>(p + layout::kNameOffset), nameLength);
    if (why)
        *why = DecipherError::None;
    return header;
}

// Needs just the whole header, not the chunks. An altered but well-formed header cannot be told
// from a wrong password, as both end in an authenticator mismatch; success says nothing about the
// chunks.
bool verifyPassword(ByteView firstBytes, std::string_view password, DecipherError* why) {
    auto header = parseEncipheredHeader(firstBytes, why);
    if (!header)
        return false;
    auto keys = EncipheredKeys::derive(password, header->salt, header->iterations);
    std::size_t signedSize = header->size - layout::kAuthenticatorSize;
    // The signed part is the header without its last kAuthenticatorSize bytes. The constant-time
    // comparison does not reveal how many leading bytes agree.
    bool match = keys && constantTimeEqual(keys->headerAuthenticator(firstBytes.first(signedSize)),
                                           firstBytes.subspan(signedSize, layout::kAuthenticatorSize));
    if (why)
        *why = match ? DecipherError::None : DecipherError::WrongPassword;
    return match;
}

// ---- Encipherer ----

Encipherer::Encipherer() = default;
// pending_ holds plaintext that has not been sealed yet.
Encipherer::~Encipherer() {
    wipe(pending_);
}

// Checks the options against the same limits that parseEncipheredHeader applies, so a header is
// not written that the reader would reject for them.
std::unique_ptr<Encipherer> Encipherer::create(std::string_view password, const EncipherOptions& options,
                                               std::string* error) {
    auto refuse = [&](const char* text) -> std::unique_ptr<Encipherer> {
        if (error)
            *error = text;
        return nullptr;
    };
    if (password.empty())
        return refuse("an empty password cannot protect a file");
    if (!knownSuite(static_cast<std::uint8_t>(options.suite)))
        return refuse("unknown chunk protection");
    if (options.iterations == 0 || options.iterations > layout::kMaxIterations)
        return refuse("the key derivation's iteration count is out of range");
    if (options.chunkLimit == 0 || options.chunkLimit > layout::kMaxChunkLimit)
        return refuse("the chunk limit is out of range");
    std::unique_ptr<Encipherer> encipherer(new Encipherer());
    encipherer->options_ = options;
    encipherer->salt_.resize(layout::kSaltSize);
    // A fresh salt gives each Encipherer its own keys even for a repeated password. That matters
    // because counter blocks and IVs come from the chunk number alone, and would otherwise repeat
    // under the same key from one stream to the next.
    if (!randomBytes(std::span<std::uint8_t>(encipherer->salt_)))
        return refuse("the system's random source failed");
    auto keys = EncipheredKeys::derive(password, encipherer->salt_, options.iterations);
    if (!keys)
        return refuse("the key derivation failed");
    encipherer->keys_.reset(new Keys());
    // Swapping moves the buffers without leaving a second copy of the keys in memory.
    std::swap(encipherer->keys_->cipherKey, keys->cipherKey);
    std::swap(encipherer->keys_->macKey, keys->macKey);
    return encipherer;
}

// Works once per object, and has to precede update and finish, because sealChunk mixes the
// authenticator stored here into each tag. The output is appended to out.
bool Encipherer::writeHeader(std::string_view entryName, Bytes& out) {
    if (headerWritten_) {
        error_ = "the header has already been written";
        return false;
    }
    if (entryName.size() > layout::kMaxNameLength) {
        error_ = "the entry name is too long";
        return false;
    }
    Bytes header(layout::kFixedHeaderSize + entryName.size());
    std::uint8_t* p = header.data();
    std::copy(layout::kMagic.begin(), layout::kMagic.end(), p + layout::kMagicOffset);
    p[layout::kVersionOffset] = layout::kVersion;
    p[layout::kSuiteOffset] = static_cast<std::uint8_t>(options_.suite);
    p[layout::kKdfOffset] = layout::kKdfPbkdf2Sha256;
    p[layout::kReservedOffset] = 0;
    putLittle(p + layout::kIterationsOffset, options_.iterations, 4);
    std::copy(salt_.begin(), salt_.end(), p + layout::kSaltOffset);
    putLittle(p + layout::kChunkLimitOffset, options_.chunkLimit, 4);
    putLittle(p + layout::kNameLengthOffset, entryName.size(), 2);
    std::memcpy(p + layout::kNameOffset, entryName.data(), entryName.size());
    // Computed after the last field is filled in, so it covers the iterations, salt, limits and
    // entry name.
    Digest authenticator = keys_->headerAuthenticator(header);
    authenticator_.assign(authenticator.begin(), authenticator.end());
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), authenticator.begin(), authenticator.end());
    headerWritten_ = true;
    return true;
}

// Appends length field, ciphertext and tag to out. On failure out is cut back to its former size
// and the chunk number stays as it was.
bool Encipherer::sealChunk(ByteView plain, bool final, Bytes& out) {
    // The final flag shares the 32-bit field with the length, so a chunk's length must stay below
    // that bit.
    std::uint32_t lengthField = static_cast<std::uint32_t>(plain.size()) | (final ? layout::kFinalChunk : 0u);
    Bytes associated = chunkAssociatedData(authenticator_, chunkNumber_, lengthField);
    std::size_t start = out.size();
    out.resize(start + layout::kChunkDataOffset);
    putLittle(out.data() + start + layout::kChunkLengthOffset, lengthField, 4);
    if (options_.suite == layout::Suite::AesGcm) {
        auto sealed = aesGcmSeal(keys_->cipherKey, gcmIv(chunkNumber_), associated, plain);
        if (!sealed) {
            out.resize(start);
            error_ = "AES-GCM failed";
            return false;
        }
        out.insert(out.end(), sealed->begin(), sealed->end());
    } else {
        auto cipher = BlockCipher::create(BlockAlgorithm::Aes, CipherMode::Ctr, keys_->cipherKey,
                                          ctrCounterBlock(chunkNumber_), &error_);
        // An offset is kept, not a pointer, because the insert may reallocate out.
        std::size_t dataStart = out.size();
        out.insert(out.end(), plain.begin(), plain.end());
        if (!cipher || !cipher->encrypt(std::span<std::uint8_t>(out.data() + dataStart, plain.size()))) {
            out.resize(start);
            error_ = "AES-CTR failed";
            return false;
        }
        // The MAC covers the ciphertext, not the plaintext, so a reader can reject a damaged chunk
        // before decrypting it.
        HmacSha256 mac(keys_->macKey);
        mac.update(associated);
        mac.update(ByteView(out.data() + dataStart, plain.size()));
        Digest tag = mac.finish();
        out.insert(out.end(), tag.begin(), tag.end());
    }
    // Moving on after each sealed chunk is what keeps a counter block or IV from being used twice
    // under one key.
    ++chunkNumber_;
    return true;
}

// Seals a chunk whenever chunkLimit bytes are together and keeps the rest in pending_. With a
// limit of 4, an update of 10 bytes seals two chunks of 4 and holds back 2, which a later update
// tops up or finish seals.
bool Encipherer::update(ByteView plain, Bytes& out) {
    if (!headerWritten_ || finished_) {
        error_ = finished_ ? "the stream is already finished" : "the header must come first";
        return false;
    }
    while (!plain.empty()) {
        std::size_t room = options_.chunkLimit - pending_.size();
        std::size_t take = std::min(room, plain.size());
        // A full chunk with nothing waiting is sealed straight from the input, without a copy
        // through pending_.
        if (pending_.empty() && take == options_.chunkLimit) {
            if (!sealChunk(plain.first(take), false, out))
                return false;
        } else {
            pending_.insert(pending_.end(), plain.begin(), plain.begin() + take);
            if (pending_.size() == options_.chunkLimit) {
                bool sealed = sealChunk(pending_, false, out);
                // Wiped before clear, which would only set the size to zero and leave the
                // plaintext in the buffer.
                wipe(pending_);
                pending_.clear();
                if (!sealed)
                    return false;
            }
        }
        plain = plain.subspan(take);
    }
    return true;
}

// Writes the chunk that carries the final flag, even when pending_ is empty: no input, or input
// that is an exact multiple of the limit, ends in a zero-length final chunk. Without it the reader
// reports the data as cut short.
bool Encipherer::finish(Bytes& out) {
    if (!headerWritten_ || finished_) {
        error_ = finished_ ? "the stream is already finished" : "the header must come first";
        return false;
    }
    bool sealed = sealChunk(pending_, true, out);
    wipe(pending_);
    pending_.clear();
    finished_ = sealed;
    return sealed;
}

// ---- Decipherer ----

Decipherer::Decipherer(std::string_view password) : password_(password) {}

Decipherer::~Decipherer() {
    wipe(password_);
    wipe(buffered_);
}

// Makes the failure permanent, as update and finish return false once failure_ is set. The false
// result lets callers fail and return in one statement.
bool Decipherer::fail(DecipherError why, std::string text) {
    failure_ = why;
    error_ = std::move(text);
    wipe(buffered_);
    buffered_.clear();
    consumed_ = 0;
    return false;
}

// Returning true does not mean that the header was read: haveHeader_ stays false while bytes are
// missing, and the next update tries again from the same position.
bool Decipherer::takeHeader() {
    ByteView available(buffered_.data() + consumed_, buffered_.size() - consumed_);
    DecipherError why = DecipherError::None;
    auto header = parseEncipheredHeader(available, &why);
    if (!header) {
        if (why == DecipherError::Truncated) {
            // Not yet whole; but bytes that already contradict the magic are refused at once.
            std::size_t known = std::min(available.size(), layout::kMagic.size());
            if (!std::equal(available.begin(), available.begin() + known, layout::kMagic.begin()))
                return fail(DecipherError::NotEnciphered, "the data is not in the enciphered form");
            return true;
        }
        return fail(why, why == DecipherError::NotEnciphered
                             ? "the data is not in the enciphered form"
                             : "the enciphered form's header is not supported");
    }
    // Reached only with a complete header, so the slow derivation runs once per stream however
    // small the pieces are. The password is not needed after that and is wiped whatever the
    // outcome.
    auto keys = EncipheredKeys::derive(password_, header->salt, header->iterations);
    wipe(password_);
    password_.clear();
    std::size_t signedSize = header->size - layout::kAuthenticatorSize;
    // A failed derivation is reported as a wrong password too.
    if (!keys || !constantTimeEqual(keys->headerAuthenticator(available.first(signedSize)),
                                    available.subspan(signedSize, layout::kAuthenticatorSize)))
        return fail(DecipherError::WrongPassword, "wrong password");
    keys_.reset(new Keys());
    std::swap(keys_->cipherKey, keys->cipherKey);
    std::swap(keys_->macKey, keys->macKey);
    header_ = std::move(*header);
    // The authenticator binds every chunk to this header.
    authenticator_.assign(available.begin() + signedSize,
                          available.begin() + signedSize + layout::kAuthenticatorSize);
    consumed_ += header_.size;
    haveHeader_ = true;
    return true;
}

// Has three outcomes: false for damage, true with progressed false when more input is needed, and
// true with progressed set when one chunk was appended to out. Waiting for input leaves the
// position and chunk number unchanged.
bool Decipherer::takeChunk(Bytes& out, bool& progressed) {
    progressed = false;
    ByteView available(buffered_.data() + consumed_, buffered_.size() - consumed_);
    if (available.size() < layout::kChunkDataOffset)
        return true;
    std::uint32_t lengthField =
        static_cast<std::uint32_t>(getLittle(available.data() + layout::kChunkLengthOffset, 4));
    bool final = (lengthField & layout::kFinalChunk) != 0;
    std::size_t length = lengthField & ~layout::kFinalChunk;
    // Tested before waiting for the body, so a corrupted length fails at once and cannot make the
    // buffer grow towards a size the header rules out.
    if (length > header_.chunkLimit)
        return fail(DecipherError::Damaged, "a chunk is longer than the header allows");
    std::size_t tagLength = layout::tagSize(header_.suite);
    std::size_t whole = layout::kChunkDataOffset + length + tagLength;
    if (available.size() < whole)
        return true;
    Bytes associated = chunkAssociatedData(authenticator_, chunkNumber_, lengthField);
    ByteView body = available.subspan(layout::kChunkDataOffset, length + tagLength);
    if (header_.suite == layout::Suite::AesGcm) {
        // The body is ciphertext and tag together, the layout that aesGcmOpen expects.
        auto plain = aesGcmOpen(keys_->cipherKey, gcmIv(chunkNumber_), associated, body);
        if (!plain)
            return fail(DecipherError::Damaged, "a chunk failed its authentication");
        out.insert(out.end(), plain->begin(), plain->end());
        wipe(*plain);
    } else {
        HmacSha256 mac(keys_->macKey);
        mac.update(associated);
        mac.update(body.first(length));
        Digest tag = mac.finish();
        // The tag is checked first, so no byte of a chunk that fails here reaches out.
        if (!constantTimeEqual(tag, body.subspan(length, tagLength)))
            return fail(DecipherError::Damaged, "a chunk failed its authentication");
        std::size_t start = out.size();
        out.insert(out.end(), body.begin(), body.begin() + length);
        auto cipher = BlockCipher::create(BlockAlgorithm::Aes, CipherMode::Ctr, keys_->cipherKey,
                                          ctrCounterBlock(chunkNumber_));
        if (!cipher || !cipher->decrypt(std::span<std::uint8_t>(out.data() + start, length))) {
            out.resize(start);
            return fail(DecipherError::Damaged, "AES-CTR failed");
        }
    }
    // The position advances past length field, ciphertext and tag only when the chunk has been
    // accepted.
    consumed_ += whole;
    ++chunkNumber_;
    sawFinal_ = final;
    progressed = true;
    return true;
}

// Appends the plaintext of the chunks completed so far. These are authenticated one by one, but
// the stream may still turn out to be cut short, so callers must not treat the output as complete
// until finish succeeds.
bool Decipherer::update(ByteView in, Bytes& out) {
    if (failure_ != DecipherError::None)
        return false;
    if (sawFinal_ && !in.empty())
        return fail(DecipherError::Truncated, "data follows the final chunk");
    // Erasing only when at least about half the buffer is used up keeps the copying in proportion
    // to the input: with 60 of 100 bytes consumed, 40 are moved.
    if (consumed_ > 0 && consumed_ >= buffered_.size() / 2) {
        buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
    buffered_.insert(buffered_.end(), in.begin(), in.end());
    // Ends the call both when the header failed and when it is still incomplete; failure_ tells
    // the two apart, and waiting counts as success.
    if (!haveHeader_ && (!takeHeader() || !haveHeader_))
        return failure_ == DecipherError::None;
    // One piece of input can complete several chunks, so the loop runs until a chunk is incomplete
    // or the final one has been taken.
    for (bool progressed = true; progressed && !sawFinal_;)
        if (!takeChunk(out, progressed))
            return false;
    if (sawFinal_ && consumed_ < buffered_.size())
        return fail(DecipherError::Truncated, "data follows the final chunk");
    return true;
}

// Detects a stream cut exactly between two chunks: the tags before the cut all match, and only the
// absent final flag gives it away.
bool Decipherer::finish() {
    if (failure_ != DecipherError::None)
        return false;
    if (!sawFinal_)
        return fail(DecipherError::Truncated, haveHeader_ ? "the enciphered data ends before its final chunk"
                                                          : "the enciphered data ends inside its header");
    return true;
}

// ---- Whole buffers and files ----

std::optional<Bytes> encipher(ByteView plain, std::string_view password, std::string_view entryName,
                              const EncipherOptions& options, std::string* error) {
    std::string reason;
    auto encipherer = Encipherer::create(password, options, &reason);
    Bytes out;
    if (encipherer && encipherer->writeHeader(entryName, out) && encipherer->update(plain, out) &&
        encipherer->finish(out))
        return out;
    // When create failed there is no object to ask, so its message was collected in reason.
    if (error)
        *error = encipherer ? encipherer->error() : reason;
    return std::nullopt;
}

std::optional<Bytes> decipher(ByteView data, std::string_view password, DecipherError* why,
                              std::string* error) {
    Decipherer decipherer(password);
    Bytes out;
    bool ok = decipherer.update(data, out) && decipherer.finish();
    if (why)
        *why = decipherer.failure();
    if (!ok) {
        if (error)
            *error = decipherer.error();
        // Chunks before the failure may already have been decrypted into out; partial plaintext is
        // wiped, not handed over.
        wipe(out);
        return std::nullopt;
    }
    return out;
}

namespace {
constexpr std::size_t kFilePiece = 64 * 1024;

// Feeds the file to step in pieces and stops when step returns false. In that case error is left
// untouched, and the caller finds the cause in the object that step used.
template <typename Step> bool streamFile(const std::filesystem::path& source, Step step, std::string* error) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + source.string();
        return false;
    }
    std::vector<char> piece(kFilePiece);
    // The last read usually comes up short and ends the loop, yet its bytes still count: a file of
    // 100000 bytes arrives as 65536 and then 34464. An empty file never calls step.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        std::size_t count = static_cast<std::size_t>(in.gcount());
        if (count > 0 && !step(ByteView(reinterpret_cast<const std::uint8_t*>(piece.data()), count)))
            return false;
    }
    // Reaching the end also sets the stream's fail state, so only bad() marks a real read error.
    if (in.bad()) {
        if (error)
            *error = "cannot read " + source.string();
        return false;
    }
    return true;
}
} // namespace

bool encipherFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string_view password, const EncipherOptions& options, std::string* error) {
    std::string reason;
    auto encipherer = Encipherer::create(password, options, &reason);
    if (!encipherer) {
        if (error)
            *error = reason;
        return false;
    }
    AtomicFileWriter writer(target);
    Bytes out;
    // Empties out after each write, so memory use follows the piece and chunk sizes and not the
    // file size.
    auto flush = [&] {
        bool written = writer.write(textOf(out));
        out.clear();
        return written;
    };
    // The order is the one Encipherer demands, and && stops at the first failure, so commit is
    // reached only when the final chunk has been written. Only the file name goes into the header,
    // without its directory.
    bool ok =
        encipherer->writeHeader(source.filename().string(), out) && flush() &&
        streamFile(
            source, [&](ByteView piece) { return encipherer->update(piece, out) && flush(); }, &reason) &&
        encipherer->finish(out) && flush() && writer.commit();
    // The sources are asked in turn: a read error, then the encipherer, and the writer only if
    // both are silent.
    if (!ok && error)
        *error = !reason.empty()                ? reason
                 : !encipherer->error().empty() ? encipherer->error()
                                                : writer.error();
    return ok;
}

// Plaintext goes to the writer piece by piece, before the end of the source has been seen.
// Committing only after finish succeeds keeps a cut or damaged source from being committed as a
// complete file.
bool decipherFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string_view password, DecipherError* why, std::string* error) {
    Decipherer decipherer(password);
    AtomicFileWriter writer(target);
    Bytes out;
    std::string reason;
    bool ok = streamFile(
                  source,
                  [&](ByteView piece) {
                      out.clear();
                      return decipherer.update(piece, out) && writer.write(textOf(out));
                  },
                  &reason) &&
              decipherer.finish() && writer.commit();
    wipe(out);
    // Stays None when reading or writing files was what failed, so a caller must look at the
    // return value too.
    if (why)
        *why = decipherer.failure();
    if (!ok && error)
        *error = !reason.empty() ? reason : !decipherer.error().empty() ? decipherer.error() : writer.error();
    return ok;
}

} // namespace platform::crypto
