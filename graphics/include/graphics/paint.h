#pragma once
// What drawings are painted with, on any device: colours (and the numbers of their texts), pen
// styles and pictures.

#include <cstdint>
#include <string_view>

namespace capture {

// A colour as 0x00BBGGRR, red in the low byte.
using colorref = uint32_t;

constexpr colorref rgbColor(int r, int g, int b) {
    return static_cast<colorref>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}

// Reads three decimal numbers the way sscanf reads "%d/%d/%d" (separator '/') or "%d %d %d"
// (separator ' '): blanks before each number, the rest of the text ignored.
bool scanIntTriple(std::string_view text, char separator, int32_t out[3]);

// Pen styles of setLineStyle.
enum penStyle : int32_t { psSolid = 0, psDash = 1, psDot = 2 };

class scalablePicture;

// A picture as the drawing environment receives it: its pixels, rows top first, each pixel
// 0xAARRGGBB with the colour already multiplied by alpha; or, for a picture of lines and texts
// (a metafile), its scalable document, drawn in place of pixels.
struct pictureImage {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* pixels = nullptr;
    const scalablePicture* scalable = nullptr;
};

} // namespace capture
