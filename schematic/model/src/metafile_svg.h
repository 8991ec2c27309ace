#pragma once
// Metafiles played into SVG documents, which the drawing device draws at any size
// (graphics/scalable_picture.h): Windows metafiles through libwmf's player and its SVG device
// layer, enhanced metafiles through libemf2svg. The holder checks each file's framing first.

#include <cstdint>
#include <string>
#include <vector>

namespace capture::metafileSvg {

struct played {
    std::string svg;    // empty when the player refused the file
    double largestText = 0; // the document's largest font size, in its units
    float width = 0;    // the drawing's extent as the player measured it (standard metafiles)
    float height = 0;
};

// A standard or placeable Windows metafile, the whole file.
played fromWindowsMetafile(const std::vector<uint8_t>& file);
// An enhanced metafile, the whole file. Its EMF+ records are left to the plain records they
// come with, as the system's player does.
played fromEnhancedMetafile(const std::vector<uint8_t>& file);

} // namespace capture::metafileSvg
