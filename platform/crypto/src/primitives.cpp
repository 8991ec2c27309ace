/*
 * Fills buffers with random bytes from the kernel and wraps libgcrypt for SHA-256, HMAC-SHA256 and
 * PBKDF2, and compares byte strings without stopping at the first mismatch. The functions that
 * enter libgcrypt afresh call ensureGcrypt first; HmacSha256 does so in its constructor, so its
 * update and finish need not. hmacSha256 is that class used for a single message.
 */
#include "platform/crypto/primitives.h"

#include "gcrypt_setup.h"

#include <cerrno>
#include <gcrypt.h>
#include <stdexcept>
#include <sys/random.h>

namespace platform::crypto {

// getrandom may deliver fewer bytes than asked, so the loop goes on from `done` until the span is
// full. An empty span succeeds at once; after a false return the buffer may be partly filled.
bool randomBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    if (!randomBytes(std::span<std::uint8_t>(bytes)))
        throw std::runtime_error("the system's random source failed");
    return bytes;
}

Digest sha256(ByteView data) {
    detail::ensureGcrypt();
    Digest digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data.data(), data.size());
    return digest;
}

struct HmacSha256::State {
    gcry_mac_hd_t handle = nullptr;
};

HmacSha256::HmacSha256(ByteView key) : state_(std::make_unique<State>()) {
    detail::ensureGcrypt();
    if (gcry_mac_open(&state_->handle, GCRY_MAC_HMAC_SHA256, 0, nullptr) != 0)
        throw std::runtime_error("libgcrypt cannot make an HMAC-SHA256");
    // An HMAC key of any length is valid; an empty one is passed as a single zero byte's worth
    // of nothing, which HMAC pads exactly like the empty key.
    static const std::uint8_t zero = 0;
    if (gcry_mac_setkey(state_->handle, key.empty() ? &zero : key.data(), key.size()) != 0) {
        // The destructor does not run for an object whose constructor throws, so the handle must
        // be closed here.
        gcry_mac_close(state_->handle);
        throw std::runtime_error("libgcrypt refused an HMAC key");
    }
}

HmacSha256::~HmacSha256() {
    if (state_ && state_->handle)
        gcry_mac_close(state_->handle);
}

void HmacSha256::update(ByteView data) {
    if (!data.empty())
        gcry_mac_write(state_->handle, data.data(), data.size());
}

Digest HmacSha256::finish() {
    Digest tag{};
    std::size_t length = tag.size();
    gcry_mac_read(state_->handle, tag.data(), &length);
    // The reset drops the message but keeps the key, so the object can go on to another message.
    gcry_mac_reset(state_->handle);
    return tag;
}

Digest hmacSha256(ByteView key, ByteView data) {
    HmacSha256 mac(key);
    mac.update(data);
    return mac.finish();
}

std::optional<Bytes> pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t iterations,
                                      std::size_t length) {
    if (iterations == 0 || length == 0)
        return std::nullopt;
    detail::ensureGcrypt();
    Bytes key(length);
    static const char none = 0;
    if (gcry_kdf_derive(password.empty() ? &none : password.data(), password.size(), GCRY_KDF_PBKDF2,
                        GCRY_MD_SHA256, salt.data(), salt.size(), iterations, key.size(), key.data()) != 0)
        return std::nullopt;
    return key;
}

bool constantTimeEqual(ByteView a, ByteView b) {
    if (a.size() != b.size())
        return false;
    // Differences are gathered with OR, so a later equal byte cannot clear an earlier mismatch:
    // 0x12 against 0x10 leaves 0x02 here to the end. Only a difference in length returns early.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    // Keep the loop from being cut short by the optimiser.
    volatile std::uint8_t result = difference;
    return result == 0;
}

} // namespace platform::crypto
