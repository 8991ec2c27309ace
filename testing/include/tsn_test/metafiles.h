#pragma once
// Windows metafiles made record by record, for the tests of pictures: a header, the records
// added, the end record; with a placeable header in front when asked.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tsn::test {

class windowsMetafile {
public:
    // One record: its function, its 16-bit words, then raw bytes (padded to a whole word).
    windowsMetafile& record(uint16_t function, std::initializer_list<int16_t> words, std::string_view bytes = {});
    // The window's origin (0, 0) and extent.
    windowsMetafile& window(int16_t width, int16_t height);
    // A font of the face (at most 31 bytes of code page 1252) made and selected.
    windowsMetafile& font(std::string_view face, int16_t height);
    // TEXTOUT of the bytes at (x, y).
    windowsMetafile& text(int16_t x, int16_t y, std::string_view ansi);

    // The file: the standard header (its size word counting the records and the end record,
    // plus `sizeWordExtra` bytes), and with `placeable` the 22-byte placeable header in front
    // framing the window at 1440 units an inch.
    std::string file(bool placeable = false, uint32_t sizeWordExtra = 0) const;

private:
    std::string records_;
    uint32_t largestWords_ = 3;
    uint16_t objects_ = 0;
    int16_t width_ = 0;
    int16_t height_ = 0;
};

} // namespace tsn::test
