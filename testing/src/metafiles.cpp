/*
 * Builds a Windows metafile in memory. The drawing methods encode their parameters and pass them
 * to record, which appends to one byte string and tracks the largest record. At the end, file adds
 * the headers and an end record to a copy, so it can be called repeatedly.
 */
#include "tsn_test/metafiles.h"

#include <algorithm>

namespace tsn::test {

namespace {

// Lowest byte first: 0x020B in 2 bytes becomes 0B 02. At most 4 bytes, the width of the value.
void le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

} // namespace

windowsMetafile& windowsMetafile::record(uint16_t function, std::initializer_list<int16_t> words,
                                         std::string_view bytes) {
    std::string body;
    for (const int16_t w : words)
        le(body, static_cast<uint16_t>(w), 2);
    body += bytes;
    if (body.size() % 2)
        body += '\0';
    // Counted in 16-bit words: 3 for this size field and the function number, then the body, which
    // the padding made even. The two words of SetWindowExt give 5.
    const uint32_t size = 3 + static_cast<uint32_t>(body.size() / 2);
    le(records_, size, 4);
    le(records_, function, 2);
    records_ += body;
    largestWords_ = std::max(largestWords_, size);
    return *this;
}

windowsMetafile& windowsMetafile::window(int16_t width, int16_t height) {
    width_ = width;
    height_ = height;
    record(0x020B, {0, 0});           // SetWindowOrg (y, x)
    return record(0x020C, {height, width}); // SetWindowExt (y, x)
}

windowsMetafile& windowsMetafile::font(std::string_view face, int16_t height) {
    std::string logfont;
    le(logfont, static_cast<uint16_t>(-height), 2); // a character height
    logfont += std::string(6, '\0');                // width, escapement, orientation
    le(logfont, 400, 2);                            // weight
    logfont += std::string(8, '\0');                // italic ... pitch and family
    std::string name(face.substr(0, 31));
    name.resize(32, '\0');
    record(0x02FB, {}, logfont + name);            // CreateFontIndirect
    return record(0x012D, {static_cast<int16_t>(objects_++)}); // SelectObject
}

windowsMetafile& windowsMetafile::text(int16_t x, int16_t y, std::string_view ansi) {
    std::string bytes(ansi);
    if (bytes.size() % 2)
        bytes += '\0';
    std::string tail;
    le(tail, static_cast<uint16_t>(y), 2);
    le(tail, static_cast<uint16_t>(x), 2);
    // The count is the length before padding: "ABC" takes 4 bytes but counts 3.
    return record(0x0521, {static_cast<int16_t>(ansi.size())}, bytes + tail); // TextOut
}

std::string windowsMetafile::file(bool placeable, uint32_t sizeWordExtra) const {
    std::string end;
    le(end, 3, 4);
    le(end, 0, 2);
    const std::string records = records_ + end;
    std::string out;
    if (placeable) {
        std::string p;
        le(p, 0x9AC6CDD7, 4);
        le(p, 0, 2);
        for (const int16_t v : {int16_t(0), int16_t(0), width_, height_})
            le(p, static_cast<uint16_t>(v), 2);
        le(p, 1440, 2);
        le(p, 0, 4);
        // XOR of the ten words written so far, so it must be computed after all of them.
        uint16_t sum = 0;
        for (size_t i = 0; i < p.size(); i += 2)
            sum ^= static_cast<uint16_t>(static_cast<uint8_t>(p[i]) | (static_cast<uint8_t>(p[i + 1]) << 8));
        le(p, sum, 2);
        out += p;
    }
    le(out, 1, 2);     // on disk
    le(out, 9, 2);     // header words
    le(out, 0x300, 2); // version
    // In words, without the placeable block. The extra is added in bytes before the halving: 2
    // states one word more than there is.
    le(out, static_cast<uint32_t>((18 + records.size() + sizeWordExtra) / 2), 4);
    le(out, objects_, 2);
    le(out, largestWords_, 4);
    le(out, 0, 2);
    return out + records;
}

} // namespace tsn::test
