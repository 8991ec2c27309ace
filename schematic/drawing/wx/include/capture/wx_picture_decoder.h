#pragma once
// The pixels of the pictures on pages and in symbols: bitmaps through wxWidgets' BMP handler.
// The program installs it at start, and so does every other drawer of pages (the page-drawing
// tool), so that the window, prints, PDF files and images show what a picture holds.

#include "capture/picture.h"

namespace capture {

class wxPictureDecoder final : public pictureDecoder {
public:
    // Bitmaps ('b'); none for other kinds (metafiles are played by their holder, not decoded).
    std::optional<decoded> decode(const std::vector<uint8_t>& fileBytes, char kind) override;
};

// Installs the one decoder of the process (once; later calls change nothing).
void installPictureDecoder();

} // namespace capture
