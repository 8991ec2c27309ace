/*
 * Implements the Twofish block cipher on 16-byte blocks. The constructor does all the
 * key-dependent work: it turns the key into 40 subkeys and four lookup tables, both built with the
 * function h from the fixed permutations and the MDS matrix. encryptBlock and decryptBlock then
 * only read those tables through g, so neither changes the object. Words are loaded and stored in
 * little-endian order whatever the machine's own order is.
 */
#include "twofish.h"

#include <bit>
#include <cstring>

namespace platform::crypto::detail {

namespace {

// The nibble tables from which the fixed byte permutations q0 and q1 are built.
constexpr std::uint8_t kQ0Tables[4][16] = {
    {0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}};
constexpr std::uint8_t kQ1Tables[4][16] = {
    {0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}};

// Rotates within four bits: 0x1 becomes 0x8, since the bit that falls off the right comes back at
// the left.
constexpr std::uint8_t rotateNibbleRight(std::uint8_t x) {
    return static_cast<std::uint8_t>(((x >> 1) | (x << 3)) & 0xF);
}

// Builds one permutation entry from two rounds of mixing and nibble lookups. For x = 0 with the q0
// tables: a1 and b1 are 0, the lookups give a2 = 8 and b2 = 0xE, mixing gives a3 = 6 and b3 = 0xF,
// and the last lookups 9 and 0xA make 0xA9.
constexpr std::uint8_t permute(const std::uint8_t (&t)[4][16], std::uint8_t x) {
    std::uint8_t a0 = x >> 4, b0 = x & 0xF;
    std::uint8_t a1 = a0 ^ b0;
    std::uint8_t b1 = (a0 ^ rotateNibbleRight(b0) ^ (a0 << 3)) & 0xF;
    std::uint8_t a2 = t[0][a1], b2 = t[1][b1];
    std::uint8_t a3 = a2 ^ b2;
    std::uint8_t b3 = (a2 ^ rotateNibbleRight(b2) ^ (a2 << 3)) & 0xF;
    std::uint8_t a4 = t[2][a3], b4 = t[3][b3];
    return static_cast<std::uint8_t>(b4 << 4 | a4);
}

struct Permutations {
    std::uint8_t q0[256];
    std::uint8_t q1[256];
    constexpr Permutations() : q0(), q1() {
        for (int x = 0; x < 256; ++x) {
            q0[x] = permute(kQ0Tables, static_cast<std::uint8_t>(x));
            q1[x] = permute(kQ1Tables, static_cast<std::uint8_t>(x));
        }
    }
};
// Computed at compile time, so there is no start-up order to respect.
constexpr Permutations kQ;

// Multiplication in GF(2^8) modulo the given polynomial (its low eight bits).
constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b, std::uint8_t polynomial) {
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        // The top bit must be read before the shift drops it; it stands for the x^8 term, which
        // the xor with the polynomial reduces. With polynomial 0x69, 0x80 times 2 shifts to 0 and
        // becomes 0x69.
        bool carry = a & 0x80;
        a = static_cast<std::uint8_t>(a << 1);
        if (carry)
            a ^= polynomial;
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t kMdsPolynomial = 0x69; // x^8 + x^6 + x^5 + x^3 + 1
constexpr std::uint8_t kRsPolynomial = 0x4D;  // x^8 + x^6 + x^3 + x^2 + 1
constexpr std::uint8_t kMds[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B}, {0x5B, 0xEF, 0xEF, 0x01}, {0xEF, 0x5B, 0x01, 0xEF}, {0xEF, 0x01, 0xEF, 0x5B}};
constexpr std::uint8_t kRs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                                    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                                    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                                    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};

// The lowest address holds the lowest byte: 01 02 03 04 loads as 0x04030201.
std::uint32_t loadLittle(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
void storeLittle(std::uint32_t v, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint8_t byteOf(std::uint32_t v, int i) {
    return static_cast<std::uint8_t>(v >> (8 * i));
}

// The byte column j of MDS times y, as a word.
std::uint32_t mdsColumn(int j, std::uint8_t y) {
    std::uint32_t z = 0;
    for (int i = 0; i < 4; ++i)
        z |= std::uint32_t(gfMultiply(kMds[i][j], y, kMdsPolynomial)) << (8 * i);
    return z;
}

// The byte path of h for byte position j, with the key words `list` (k of them).
std::uint8_t hBytePath(int j, std::uint8_t y, const std::uint32_t* list, int k) {
    // Which permutation each stage applies, per byte position, from the outermost stage in.
    static constexpr bool kStage4UsesQ1[4] = {true, false, false, true};
    static constexpr bool kStage3UsesQ1[4] = {true, true, false, false};
    static constexpr bool kStage2UsesQ1[4] = {false, true, false, true};
    static constexpr bool kStage1UsesQ1[4] = {false, false, true, true};
    static constexpr bool kStage0UsesQ1[4] = {true, false, true, false};
    auto q = [](bool useQ1, std::uint8_t x) { return useQ1 ? kQ.q1[x] : kQ.q0[x]; };
    // Longer keys enter the chain earlier: four key words run all the stages, three skip the first
    // and two start at stage 2. Each stage permutes the byte and then mixes in byte j of its key
    // word; the final permutation has no key byte after it.
    if (k == 4)
        y = q(kStage4UsesQ1[j], y) ^ byteOf(list[3], j);
    if (k >= 3)
        y = q(kStage3UsesQ1[j], y) ^ byteOf(list[2], j);
    y = q(kStage2UsesQ1[j], y) ^ byteOf(list[1], j);
    y = q(kStage1UsesQ1[j], y) ^ byteOf(list[0], j);
    return q(kStage0UsesQ1[j], y);
}

// The four byte positions are independent until their MDS columns are xored here. That is what
// lets the constructor tabulate them one position at a time.
std::uint32_t h(std::uint32_t x, const std::uint32_t* list, int k) {
    std::uint32_t z = 0;
    for (int j = 0; j < 4; ++j)
        z ^= mdsColumn(j, hBytePath(j, byteOf(x, j), list, k));
    return z;
}

} // namespace

// The key length must be 16, 24 or 32 bytes, giving k = 2, 3 or 4; the arrays below have room for
// four words. Each 8-byte group supplies one even word, one odd word and one S word.
Twofish::Twofish(std::span<const std::uint8_t> key) {
    const int k = static_cast<int>(key.size() / 8);
    std::uint32_t even[4]{}, odd[4]{}, sWords[4]{};
    for (int i = 0; i < k; ++i) {
        even[i] = loadLittle(key.data() + 8 * i);
        odd[i] = loadLittle(key.data() + 8 * i + 4);
        // One S word is the RS matrix times the group's eight key bytes, one row per result byte.
        // With a 16-byte key, the first group's word lands in sWords[1] and the second's in
        // sWords[0].
        std::uint32_t s = 0;
        for (int row = 0; row < 4; ++row) {
            std::uint8_t v = 0;
            for (int col = 0; col < 8; ++col)
                v ^= gfMultiply(kRs[row][col], key[8 * i + col], kRsPolynomial);
            s |= std::uint32_t(v) << (8 * row);
        }
        // The S words are used in reverse order of the key's 64-bit halves.
        sWords[k - 1 - i] = s;
    }
    constexpr std::uint32_t rho = 0x01010101u;
    for (std::uint32_t i = 0; i < 20; ++i) {
        // Multiplying by rho copies a small number into all four bytes: for i = 3 the inputs are
        // 0x06060606 and 0x07070707. The largest, 39, still fits in a byte, so nothing carries
        // into its neighbour.
        std::uint32_t a = h(2 * i * rho, even, k);
        std::uint32_t b = std::rotl(h((2 * i + 1) * rho, odd, k), 8);
        subkeys_[2 * i] = a + b;
        subkeys_[2 * i + 1] = std::rotl(a + 2 * b, 9);
    }
    // Stores h under the S words for each byte value at each position, with the MDS step already
    // applied. A round then needs four lookups and three xors per call of g instead of the whole
    // byte path.
    for (int j = 0; j < 4; ++j)
        for (int x = 0; x < 256; ++x)
            sbox_[j][x] = mdsColumn(j, hBytePath(j, static_cast<std::uint8_t>(x), sWords, k));
    std::memset(even, 0, sizeof even);
    std::memset(odd, 0, sizeof odd);
    std::memset(sWords, 0, sizeof sWords);
}

Twofish::~Twofish() {
    volatile std::uint32_t* p = subkeys_.data();
    for (std::size_t i = 0; i < subkeys_.size(); ++i)
        p[i] = 0;
}

std::uint32_t Twofish::g(std::uint32_t x) const {
    return sbox_[0][byteOf(x, 0)] ^ sbox_[1][byteOf(x, 1)] ^ sbox_[2][byteOf(x, 2)] ^ sbox_[3][byteOf(x, 3)];
}

// Subkeys 0 to 3 are xored into the input, 4 to 7 into the output, and 8 to 39 serve the rounds,
// two each. The whole block is read before anything is written, so `in` and `out` may be the same
// buffer.
void Twofish::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = loadLittle(in + 4 * i) ^ subkeys_[i];
    for (int round = 0; round < 16; ++round) {
        std::uint32_t t0 = g(r[0]);
        std::uint32_t t1 = g(std::rotl(r[1], 8));
        std::uint32_t f0 = t0 + t1 + subkeys_[2 * round + 8];
        std::uint32_t f1 = t0 + 2 * t1 + subkeys_[2 * round + 9];
        std::uint32_t n0 = std::rotr(r[2] ^ f0, 1);
        std::uint32_t n1 = std::rotl(r[3], 1) ^ f1;
        r[2] = r[0];
        r[3] = r[1];
        r[0] = n0;
        r[1] = n1;
    }
    // The last round swapped the halves like the others; taking the words from index i + 2 undoes
    // that swap, so output word 0 comes from r[2].
    for (int i = 0; i < 4; ++i)
        storeLittle(r[(i + 2) % 4] ^ subkeys_[i + 4], out + 4 * i);
}

// Runs the rounds backwards. Each round of encryption moved r[0] and r[1] unchanged into r[2] and
// r[3], so g can be computed from them again and its result xored away; no inverse of g is needed.
void Twofish::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t r[4];
    for (int i = 0; i < 4; ++i)
        r[(i + 2) % 4] = loadLittle(in + 4 * i) ^ subkeys_[i + 4];
    for (int round = 15; round >= 0; --round) {
        std::uint32_t p0 = r[2], p1 = r[3];
        std::uint32_t t0 = g(p0);
        std::uint32_t t1 = g(std::rotl(p1, 8));
        std::uint32_t f0 = t0 + t1 + subkeys_[2 * round + 8];
        std::uint32_t f1 = t0 + 2 * t1 + subkeys_[2 * round + 9];
        // Rotation and xor come in the opposite order to encryptBlock: the word that was xored and
        // then rotated right is rotated left first, and the other the reverse.
        std::uint32_t p2 = std::rotl(r[0], 1) ^ f0;
        std::uint32_t p3 = std::rotr(r[1] ^ f1, 1);
        r[0] = p0;
        r[1] = p1;
        r[2] = p2;
        r[3] = p3;
    }
    for (int i = 0; i < 4; ++i)
        storeLittle(r[i] ^ subkeys_[i], out + 4 * i);
}

} // namespace platform::crypto::detail
